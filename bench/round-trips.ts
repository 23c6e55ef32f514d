// The bridge round trip of a trivial command on the otherwise idle app: the figure loaded round trips are
// set beside.
import type { App } from "../tests/e2e/harness";

// Round trips of a trivial command, one after another, for `count` calls.
export async function idleRoundTrips(app: App, count: number): Promise<number[]> {
  return app.driver.executeAsyncScript<number[]>(
    `const [count, done] = arguments;
     (async () => {
       const samples = [];
       for (let i = 0; i < count; i++) {
         const start = performance.now();
         await window.__KESTROW_INTERNALS__.invoke("dir_exists", { path: "/" });
         samples.push(performance.now() - start);
       }
       done(samples);
     })();`,
    count,
  );
}
