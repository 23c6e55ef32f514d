// Times a click in the page: from the click to the frame after the one in which a condition first holds, with
// the longest time between two frames meanwhile (how long the window did not answer), watched for a while
// longer when asked, as work the click started may still hold the window once its first result shows.
import type { By } from "selenium-webdriver";
import { clickWhenReady, type App } from "../tests/e2e/harness";

export interface ClickTime {
  elapsed: number;
  longestGap: number;
}

/**
 * Arms the timer for the page's next click; `ready` is the body of a function of no arguments. The frames are
 * watched for `watchAfterMs` more once it holds.
 */
export async function armClickTimer(app: App, ready: string, watchAfterMs = 0): Promise<void> {
  await app.driver.executeScript(
    `const [readyBody, watchAfterMs] = arguments;
     const ready = new Function(readyBody);
     window.__clickTimer = { result: null, longestGap: 0 };
     window.addEventListener("click", () => {
       const start = performance.now();
       let last = start;
       let elapsed = null;
       const poll = (now) => {
         window.__clickTimer.longestGap = Math.max(window.__clickTimer.longestGap, now - last);
         last = now;
         if (elapsed === null && !ready()) return requestAnimationFrame(poll);
         if (elapsed === null) return requestAnimationFrame((drawn) => {
           elapsed = performance.now() - start;
           poll(drawn);
         });
         if (now - start < elapsed + watchAfterMs) return requestAnimationFrame(poll);
         window.__clickTimer.result = elapsed;
       };
       requestAnimationFrame(poll);
     }, { capture: true, once: true });`,
    ready,
    watchAfterMs,
  );
}

/** The time and the longest frame gap of the timer armed last, once its condition has held. */
export async function clickTimerResult(app: App): Promise<ClickTime> {
  // A page that lays out a great deal can take minutes on a loaded machine; the wait only guards against one that hangs.
  await app.driver.wait(() => app.driver.executeScript("return window.__clickTimer.result !== null"), 600000, "never drawn");
  return app.driver.executeScript("return { elapsed: window.__clickTimer.result, longestGap: window.__clickTimer.longestGap }");
}

export async function clickAndTime(app: App, target: By, ready: string, watchAfterMs = 0): Promise<ClickTime> {
  await armClickTimer(app, ready, watchAfterMs);
  await clickWhenReady(app.driver, target);
  return clickTimerResult(app);
}

export const median = (samples: number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)];
export const ms = (value: number) => `${value.toFixed(1)} ms`;

/** The longest time between two frames of the page over `durationMs` in which nothing is asked of it. */
export function idleLongestGap(app: App, durationMs: number): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [durationMs, done] = arguments;
     const start = performance.now();
     let last = start;
     let longest = 0;
     const poll = (now) => {
       longest = Math.max(longest, now - last);
       last = now;
       if (now - start < durationMs) requestAnimationFrame(poll);
       else done(longest);
     };
     requestAnimationFrame(poll);`,
    durationMs,
  );
}
