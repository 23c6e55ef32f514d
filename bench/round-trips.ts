// The bridge round trip of a trivial command on the otherwise idle app: the figure loaded round trips are
// set beside.
import type { App } from "../tests/e2e/harness";

// A trivial command of no lane, whose answer waits for nothing.
export const DIR_EXISTS = `invoke("dir_exists", { path: "/" })`;

// Round trips of a trivial call (`call`, a page expression using `invoke`), one after another, for `count` calls.
export async function idleRoundTrips(app: App, count: number, call = DIR_EXISTS): Promise<number[]> {
  return app.driver.executeAsyncScript<number[]>(
    `const [count, done] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     (async () => {
       const samples = [];
       for (let i = 0; i < count; i++) {
         const start = performance.now();
         await ${call};
         samples.push(performance.now() - start);
       }
       done(samples);
     })();`,
    count,
  );
}
