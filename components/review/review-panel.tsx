"use client";

import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { useActiveRootPath } from "@/hooks/use-sessions";
import { cn } from "@/lib/cn";
import { writeSessionValue } from "@/lib/session-storage";
import { useActivityStore } from "@/stores/activity-store";
import { FilesLayout, ReviewLayout } from "./review-layouts";
import { ReviewPanelHeader } from "./review-panel-header";
import { ReviewEmptyState } from "./review-states";
import { clampReviewPanelWidth, readReviewPanelShare, REVIEW_PANEL_WIDTH_KEY, reviewPanelWidth } from "./review-width";
import { useReviewState, type ReviewState } from "./use-review-state";

export interface ReviewPanelProps {
  /** Given, the drawer shows this state and asks `onOpenChange` to change it; absent, it keeps its own. */
  isOpen?: boolean;
  onOpenChange?: (open: boolean) => void;
}

// The viewer mounts once the drawer has slid in, so the slide does not wait for the editor.
const EDITOR_READY_DELAY_MS = 320;

type OpenUpdate = boolean | ((open: boolean) => boolean);

function useOpenState(controlled: boolean | undefined, onOpenChange: ((open: boolean) => void) | undefined) {
  const [ownOpen, setOwnOpen] = useState(false);
  const isOpen = controlled ?? ownOpen;
  const current = useRef({ isOpen, onOpenChange });
  current.current = { isOpen, onOpenChange };
  // One setter for a value or a function of the current state; stable, so effects can depend on it.
  const setOpen = useCallback((update: OpenUpdate) => {
    const next = typeof update === "function" ? update(current.current.isOpen) : update;
    if (current.current.onOpenChange) current.current.onOpenChange(next);
    else setOwnOpen(next);
  }, []);
  return { isOpen, setOpen };
}

function useEditorReady(isOpen: boolean): boolean {
  const [isReady, setReady] = useState(false);
  useEffect(() => {
    if (!isOpen) {
      setReady(false);
      return;
    }
    const timer = setTimeout(() => setReady(true), EDITOR_READY_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isOpen]);
  return isReady;
}

// The drawer keeps the share of the window the user gave it, through every change of the window's size.
function useDrawerWidth() {
  const [share, setShare] = useState(readReviewPanelShare);
  // Only draws the drawer again when the window changes size, at the same share of the new width.
  const [, setWindowWidth] = useState(() => window.innerWidth);
  const [isResizing, setResizing] = useState(false);
  const endDrag = useRef<(() => void) | null>(null);
  const width = reviewPanelWidth(share);

  useEffect(() => writeSessionValue(REVIEW_PANEL_WIDTH_KEY, share), [share]);

  useEffect(() => {
    const onResize = () => setWindowWidth(window.innerWidth);
    window.addEventListener("resize", onResize);
    return () => {
      window.removeEventListener("resize", onResize);
      endDrag.current?.();
    };
  }, []);

  // Dragging the left edge to the left widens the drawer.
  const startResize = (event: ReactMouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const startWidth = width;
    const onMove = (move: MouseEvent) =>
      setShare(clampReviewPanelWidth(startWidth + startX - move.clientX) / window.innerWidth);
    const onUp = () => endDrag.current?.();
    endDrag.current = () => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      document.body.style.cursor = "";
      document.body.style.userSelect = "";
      endDrag.current = null;
      setResizing(false);
    };
    document.body.style.cursor = "col-resize";
    document.body.style.userSelect = "none";
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    setResizing(true);
  };

  return { width, isResizing, startResize };
}

function ReviewBody({ state, rootPath, isMultiSource, isEditorReady }: {
  state: ReviewState;
  rootPath: string | undefined;
  isMultiSource: boolean;
  isEditorReady: boolean;
}) {
  if (!rootPath) {
    const message = isMultiSource
      ? "Choose a source path for the active terminal."
      : "Set a path on the active workspace.";
    return <ReviewEmptyState title="No source path" message={message} />;
  }
  if (state.error !== null) return <ReviewEmptyState title="Could not load project" message={state.error} tone="error" />;
  if (state.isProjectLoading && !state.isProjectShownWhileLoading) {
    return <ReviewEmptyState title="Loading project" message="Reading the active project state." />;
  }
  if (state.mode === "review") return <ReviewLayout state={state} isEditorReady={isEditorReady} />;
  return <FilesLayout state={state} isEditorReady={isEditorReady} />;
}

/** The drawer over the right edge of the main page's body in which the active project's changes are reviewed. */
export function ReviewPanel({ isOpen: controlledOpen, onOpenChange }: ReviewPanelProps) {
  const { isOpen, setOpen } = useOpenState(controlledOpen, onOpenChange);
  const { rootPath, isMultiSource } = useActiveRootPath();
  const openDrawer = useCallback(() => setOpen(true), [setOpen]);
  const state = useReviewState(isOpen, rootPath, openDrawer);
  const isEditorReady = useEditorReady(isOpen);
  const { width, isResizing, startResize } = useDrawerWidth();
  const setReviewPanelOpen = useActivityStore((store) => store.setReviewPanelOpen);
  // Kept after closing until the slide-out ends; a closed drawer draws no body.
  const [isBodyShown, setBodyShown] = useState(isOpen);

  useEffect(() => {
    setReviewPanelOpen(isOpen);
    if (isOpen) setBodyShown(true);
  }, [isOpen, setReviewPanelOpen]);
  useEffect(() => () => setReviewPanelOpen(false), [setReviewPanelOpen]);

  return (
    <aside
      aria-label="Review panel"
      inert={!isOpen}
      style={{ width }}
      onTransitionEnd={(event) => event.target === event.currentTarget && !isOpen && setBodyShown(false)}
      className={cn(
        "absolute bottom-0 right-0 top-0 z-40 flex flex-col border-l border-border bg-background shadow-2xl transition-transform duration-300 ease-out",
        isOpen ? "translate-x-0" : "translate-x-full",
      )}
    >
      {isOpen && (
        <div
          role="separator"
          aria-orientation="vertical"
          aria-label="Resize review panel"
          title="Resize review panel"
          onMouseDown={startResize}
          className={cn(
            "absolute left-0 top-0 z-10 h-full w-2 -translate-x-1/2 cursor-col-resize hover:bg-blue-500/20",
            isResizing && "bg-blue-500/40 hover:bg-blue-500/40",
          )}
        />
      )}
      {isBodyShown && (
        <>
          <ReviewPanelHeader
            status={state.status}
            mode={state.mode}
            isLoading={state.isProjectLoading}
            canRefresh={Boolean(rootPath)}
            onRefresh={() => void state.loadProject("again")}
            onModeChange={state.setChosenMode}
            onHide={() => setOpen(false)}
          />
          <div className="min-h-0 flex-1">
            <ReviewBody state={state} rootPath={rootPath} isMultiSource={isMultiSource} isEditorReady={isEditorReady} />
          </div>
          {state.selectedPath !== null && <span className="sr-only">{state.selectedPath}</span>}
        </>
      )}
    </aside>
  );
}
