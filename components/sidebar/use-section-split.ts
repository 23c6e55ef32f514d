"use client";

import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { readSessionValue, writeSessionValue } from "@/lib/session-storage";
import { readSplitPercent, splitPercentAt, splitStorageKey } from "./split";

/**
 * The height of the Workspaces section in percent of the sidebar, dragged by the handle between the sections
 * and kept in the page's session storage. `sidebarRef` marks the element the percent is measured against.
 */
export function useSectionSplit() {
  const [percent, setPercent] = useState(() => readSplitPercent(readSessionValue(splitStorageKey)));
  const sidebarRef = useRef<HTMLDivElement>(null);
  // Ends a running drag: removes its listeners and gives the page its cursor and text selection back.
  const endDrag = useRef<(() => void) | null>(null);

  useEffect(() => writeSessionValue(splitStorageKey, percent), [percent]);
  useEffect(() => () => endDrag.current?.(), []);

  const startDrag = (event: ReactMouseEvent) => {
    const sidebar = sidebarRef.current;
    if (!sidebar) return;
    event.preventDefault();
    // Measured once: the sidebar does not move while its sections are dragged.
    const box = sidebar.getBoundingClientRect();
    const { body } = document;
    const before = { cursor: body.style.cursor, userSelect: body.style.userSelect };
    const onMove = (move: MouseEvent) => setPercent(splitPercentAt(move.clientY, box));
    const onUp = () => endDrag.current?.();
    endDrag.current = () => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      body.style.cursor = before.cursor;
      body.style.userSelect = before.userSelect;
      endDrag.current = null;
    };
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    body.style.cursor = "row-resize";
    body.style.userSelect = "none";
  };

  return { percent, sidebarRef, startDrag };
}
