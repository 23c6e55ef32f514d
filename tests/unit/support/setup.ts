import { configure } from "@testing-library/dom";

// Waits for the page to settle allow a few seconds: a busy machine can take more than the default second to run
// a component's effects and timers.
configure({ asyncUtilTimeout: 5_000 });

// jsdom lays nothing out, so no element's size ever changes: its ResizeObserver, which it lacks, never reports.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
