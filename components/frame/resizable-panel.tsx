"use client";

import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { cn } from "@/lib/cn";
import { readSessionValue, writeSessionValue } from "@/lib/session-storage";
import { clampWidth, initialPanelWidth, type WidthBounds } from "./panel-width";
import { ResizeGrip } from "./resize-grip";

export interface ResizablePanelProps {
  children: ReactNode;
  /** The window side the panel stands on; its drag handle sits on the opposite edge. */
  side: "left" | "right";
  defaultWidth?: number;
  minWidth?: number;
  maxWidth?: number;
  /** Session-storage key of the width: it survives a reload of the page, not a restart of the app. */
  storageKey?: string;
}

export function ResizablePanel({
  children,
  side,
  defaultWidth = 224,
  minWidth = 150,
  maxWidth = 400,
  storageKey,
}: ResizablePanelProps) {
  const bounds: WidthBounds = { defaultWidth, minWidth, maxWidth };
  const [width, setWidth] = useState(() =>
    storageKey === undefined ? defaultWidth : initialPanelWidth(readSessionValue(storageKey), bounds),
  );
  const [isDragging, setIsDragging] = useState(false);
  // Removes the document listeners of a running drag; also called when the panel goes away mid-drag.
  const endDrag = useRef<(() => void) | null>(null);

  useEffect(() => {
    if (storageKey !== undefined) writeSessionValue(storageKey, width);
  }, [storageKey, width]);

  useEffect(() => () => endDrag.current?.(), []);

  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const startWidth = width;
    const direction = side === "left" ? 1 : -1;
    const onMove = (move: MouseEvent) => setWidth(clampWidth(startWidth + (move.clientX - startX) * direction, bounds));
    const onUp = () => endDrag.current?.();
    endDrag.current = () => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      endDrag.current = null;
      setIsDragging(false);
    };
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    setIsDragging(true);
  };

  const handle = (
    <div
      role="separator"
      aria-orientation="vertical"
      onMouseDown={startDrag}
      className={cn(
        "flex h-full shrink-0 cursor-col-resize hover:bg-blue-500/20",
        isDragging && "bg-blue-500/30 hover:bg-blue-500/30",
      )}
    >
      <ResizeGrip />
    </div>
  );

  return (
    <div className="flex h-full shrink-0" style={{ width }}>
      {side === "right" && handle}
      <div className="h-full min-w-0 flex-1 overflow-hidden">{children}</div>
      {side === "left" && handle}
    </div>
  );
}
