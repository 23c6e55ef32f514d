// What a page keeps after its components are gone: listeners on the window and the document, and elements
// still reachable once the garbage is collected. For the bound tests that mount and unmount a thousand times.
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { vi } from "vitest";
import { installFakeIntersectionObserver } from "./fake-intersection-observer";

// The garbage collector, reachable from a test: the flag is read when a context is made.
setFlagsFromString("--expose-gc");
const collectGarbage = runInNewContext("gc") as () => void;

/** Starts counting the listeners added to the window and the document and not removed since. */
export function trackGlobalListeners(): () => number {
  const live: { target: EventTarget; type: string; listener: unknown; capture: boolean }[] = [];
  const capture = (options?: boolean | EventListenerOptions) => (typeof options === "boolean" ? options : Boolean(options?.capture));
  for (const target of [window, document] as EventTarget[]) {
    const add = target.addEventListener.bind(target);
    const remove = target.removeEventListener.bind(target);
    vi.spyOn(target, "addEventListener").mockImplementation((type, listener, options) => {
      live.push({ target, type, listener, capture: capture(options) });
      add(type, listener, options);
    });
    vi.spyOn(target, "removeEventListener").mockImplementation((type, listener, options) => {
      const index = live.findIndex(
        (entry) => entry.target === target && entry.type === type && entry.listener === listener && entry.capture === capture(options),
      );
      if (index >= 0) live.splice(index, 1);
      remove(type, listener, options);
    });
  }
  return () => live.length;
}

/**
 * Weak references to elements, to count those something still holds after a collection. The latest
 * `exempt` may still be held where React keeps its last events (the last mouse event for its movement
 * deltas, among others); anything older that is still reachable was kept by the page.
 */
export function retainedAfterCollection(exempt: number) {
  const references: WeakRef<Element>[] = [];
  return {
    keep: (element: Element) => void references.push(new WeakRef(element)),
    /** How many of the elements kept, all but the latest few, are still reachable. */
    async count(): Promise<number> {
      // A weak reference made in a task keeps its target until the task ends.
      await new Promise((done) => setImmediate(done));
      collectGarbage();
      return references.slice(0, -exempt).filter((reference) => reference.deref() !== undefined).length;
    },
  };
}

/** The elements in the document's body. */
export const liveElements = () => document.body.getElementsByTagName("*").length;

/**
 * Fakes the observers and the clock's timers and frames (React's own scheduling and the promises still run)
 * and starts counting global listeners; returns that count. `stopWatchingPage` undoes it.
 */
export function watchPage(): () => number {
  installFakeIntersectionObserver();
  const listeners = trackGlobalListeners();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "requestAnimationFrame", "cancelAnimationFrame"] });
  return listeners;
}

export function stopWatchingPage(): void {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
}
