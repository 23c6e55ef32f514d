"use client";

import { useEffect } from "react";
import type { TerminalRegistry } from "./terminal-registry";

export const PANE_GRID_ID = "terminal-pane-grid";
const RESIZE_DEBOUNCE_MS = 50;

/**
 * Refits the terminals on screen 50 ms after their panes last changed size. Panes that come or go are
 * noticed on the grid's own children only: the widgets redraw their insides on every write.
 */
export function usePaneResize(registry: TerminalRegistry | null, layoutKey: string): void {
  useEffect(() => {
    const grid = document.getElementById(PANE_GRID_ID);
    if (!registry || !grid) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const notify = () => {
      clearTimeout(timer);
      timer = setTimeout(() => registry.resizeDisplayed(), RESIZE_DEBOUNCE_MS);
    };
    const sizes = new ResizeObserver(notify);
    const observeHosts = () => {
      sizes.disconnect();
      for (const host of grid.querySelectorAll("[data-terminal-host]")) sizes.observe(host);
    };
    observeHosts();
    const panes = new MutationObserver(() => {
      observeHosts();
      notify();
    });
    panes.observe(grid, { childList: true });
    return () => {
      clearTimeout(timer);
      sizes.disconnect();
      panes.disconnect();
    };
  }, [registry, layoutKey]);
}
