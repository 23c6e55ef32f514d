// The pet's cursor question as the pet page asks it, in the real window: pet_is_cursor_inside goes through
// the bridge to a worker and then waits for the GTK main thread to look at the pointer. Beside it, measured
// in the same run and page: dir_exists on "/", which takes the same bridge and worker without the hop to the
// main thread.
import { it } from "vitest";
import { App } from "../tests/e2e/harness";

const CALLS = 500;
// The page's clock counts whole milliseconds, so calls are timed in groups of this many.
const GROUP = 10;

it("pet_is_cursor_inside round trip beside dir_exists", { timeout: 180_000 }, async () => {
  const app = await App.start();
  try {
    await app.find("header", 15000);
    await app.invoke("save_settings", { data: JSON.stringify({ petEnabled: true }) });
    await app.driver.navigate().refresh();
    await app.find("header", 15000);
    await app.switchToWindow("pet");
    await app.driver.wait(() => app.driver.executeScript("return document.querySelector('[role=img]') !== null"), 15000);

    // Alternating groups, so both meet the same load from the page's own 40 ms poll. Each sample is the mean
    // round trip of one group.
    const times = await app.driver.executeAsyncScript<{ cursor: number[]; dir: number[] }>(
      `const [count, group, done] = arguments;
       const invoke = window.__KESTROW_INTERNALS__.invoke;
       const timeGroup = async (command, args) => {
         const start = performance.now();
         for (let i = 0; i < group; i++) await invoke(command, args);
         return (performance.now() - start) / group;
       };
       (async () => {
         const cursor = [], dir = [];
         for (let i = 0; i < count / group; i++) {
           cursor.push(await timeGroup("pet_is_cursor_inside", {}));
           dir.push(await timeGroup("dir_exists", { path: "/" }));
         }
         done({ cursor, dir });
       })();`,
      CALLS,
      GROUP,
    );
    const at = (samples: number[], fraction: number) =>
      [...samples].sort((a, b) => a - b)[Math.min(samples.length - 1, Math.floor(fraction * samples.length))];
    const ms = (value: number) => `${value.toFixed(3)} ms`;
    for (const [label, fraction] of [["median", 0.5], ["p95", 0.95]] as const) {
      const app = at(times.cursor, fraction);
      const bound = at(times.dir, fraction);
      console.log(
        `pet_is_cursor_inside ${label} over ${CALLS} calls (groups of ${GROUP}): ${ms(app)}; dir_exists "/": ${ms(bound)}; ratio ${(app / bound).toFixed(2)}`,
      );
    }
  } finally {
    await app.close();
  }
});
