// Deferred work of the views: each piece waits for a later frame or an idle moment of the web view, so the
// main page paints first, and each can be cancelled.

export type Cancel = () => void;

/** Runs `run` at the `count`th animation frame from now. */
export function afterFrames(count: number, run: () => void): Cancel {
  let frame = 0;
  const step = (left: number) => {
    frame = requestAnimationFrame(() => (left <= 1 ? run() : step(left - 1)));
  };
  step(count);
  return () => cancelAnimationFrame(frame);
}

/**
 * Runs `run` when the web view is idle, at the latest after `timeoutMs`; a web view without idle callbacks
 * runs it after `fallbackMs` instead.
 */
export function whenIdle(timeoutMs: number, fallbackMs: number, run: () => void): Cancel {
  if (typeof requestIdleCallback === "function") {
    const handle = requestIdleCallback(() => run(), { timeout: timeoutMs });
    return () => cancelIdleCallback(handle);
  }
  const timer = setTimeout(run, fallbackMs);
  return () => clearTimeout(timer);
}

/**
 * One run of a piece of work: `work` starts once `wait` lets it and asks `isCurrent` before it keeps an
 * answer. Cancelling the run stops the wait and marks every later answer as stale, so a slow answer for an
 * old trigger never overwrites a newer one.
 */
export function startRun(wait: (run: () => void) => Cancel, work: (isCurrent: () => boolean) => void): Cancel {
  let isCurrent = true;
  const cancelWait = wait(() => work(() => isCurrent));
  return () => {
    isCurrent = false;
    cancelWait();
  };
}
