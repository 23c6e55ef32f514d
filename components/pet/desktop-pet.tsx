"use client";

import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from "react";
import { isDesktop, shellWindow } from "@/lib/bridge";
import { cn } from "@/lib/cn";
import { findPetManifest, getPetContentSize } from "@/lib/pets/catalog";
import { clampPetScale, petWindowLabel, readPetPosition, readPetSync, savePetPosition, writePetSync, type PetSync } from "@/lib/pets/sync";
import { configurePetOverlay, isCursorInsidePet } from "@/lib/pets/window";
import { useSettingsStore } from "@/stores/settings-store";
import { PetSprite } from "./pet-sprite";
import { usePetAnimation } from "./use-pet-animation";

export type PetMode = "overlay" | "window";

interface DesktopPetProps {
  mode?: PetMode;
  sync: PetSync | null;
}

const dragThreshold = 5;
const cursorPollInterval = 40;

interface Point {
  x: number;
  y: number;
}

// What one press on the pet has done so far; kept out of React state because nothing renders from it.
interface Press {
  armed: boolean;
  dragging: boolean;
  dragged: boolean;
  page: Point;
  screen: Point;
  lastScreenX: number;
  offset: Point | null;
  // The one measurement of the offset under way: a second one finishing after the window moved would measure
  // the moved window and throw the pet further than the pointer went.
  measuring: Promise<void> | null;
  pointerId: number;
}

// Module-level selectors: a selector made anew in each render makes React queue an effect with every
// frame, and with it a scheduler task, which WebKit carries through its network process.
type SettingsSnapshot = ReturnType<typeof useSettingsStore.getState>;
const selectPetId = (state: SettingsSnapshot) => state.petId;
const selectPetScale = (state: SettingsSnapshot) => state.petScale;

function usePrefersReducedMotion(): boolean {
  const [reduced, setReduced] = useState(false);
  useEffect(() => {
    const query = window.matchMedia?.("(prefers-reduced-motion: reduce)");
    if (!query) return;
    const follow = () => setReduced(query.matches);
    follow();
    query.addEventListener("change", follow);
    return () => query.removeEventListener("change", follow);
  }, []);
  return reduced;
}

function clampToViewport(position: Point, width: number, height: number): Point {
  return {
    x: Math.min(Math.max(0, position.x), Math.max(0, window.innerWidth - width)),
    y: Math.min(Math.max(0, position.y), Math.max(0, window.innerHeight - height)),
  };
}

/**
 * The pet on screen. In "window" mode it fills the pet window and a drag moves that window; in "overlay"
 * mode it is a fixed element of the page. A click acknowledges the last finished run.
 */
export function DesktopPet({ mode = "overlay", sync }: DesktopPetProps) {
  const storedPetId = useSettingsStore(selectPetId);
  const storedScale = useSettingsStore(selectPetScale);
  const petId = sync?.petId ?? storedPetId;
  const scale = clampPetScale(sync?.petScale ?? storedScale);
  const isAgentRunning = sync?.isAgentRunning ?? false;
  const lastRunCompletion = sync?.lastRunCompletion ?? null;
  const syncedAcknowledgement = sync?.acknowledgedRunCompletionId ?? null;
  const manifest = findPetManifest(petId);
  const content = getPetContentSize(scale);
  const inWindow = mode === "window" && isDesktop();

  const [hovered, setHovered] = useState(false);
  const [dragging, setDragging] = useState(false);
  const [dragDirection, setDragDirection] = useState<"right" | "left">("right");
  const [overlayPosition, setOverlayPosition] = useState<Point>({ x: 24, y: 24 });
  const [localAcknowledgement, setLocalAcknowledgement] = useState<string | null>(null);
  const prefersReducedMotion = usePrefersReducedMotion();

  const element = useRef<HTMLDivElement>(null);
  const shownHover = useRef(hovered);
  shownHover.current = hovered;
  const press = useRef<Press | null>(null);
  const endPressListeners = useRef<(() => void) | null>(null);
  const latest = useRef({ overlayPosition, content, lastRunCompletion, acknowledged: syncedAcknowledgement });

  const completionId = lastRunCompletion?.id ?? null;
  useEffect(() => setLocalAcknowledgement(null), [syncedAcknowledgement, completionId]);
  const acknowledged = localAcknowledgement ?? syncedAcknowledgement;
  latest.current = { overlayPosition, content, lastRunCompletion, acknowledged };

  const { animationState, frameIndex } = usePetAnimation({
    isHovered: hovered,
    isDragging: dragging,
    dragDirection,
    isAgentRunning,
    lastRunCompletion,
    acknowledgedRunCompletionId: acknowledged,
    prefersReducedMotion,
  });

  const dragActive = () => press.current?.dragging === true;

  function hitTest(x: number, y: number, buttons: number) {
    if (dragActive()) return setHovered(false);
    if (buttons !== 0) return;
    const box = element.current?.getBoundingClientRect();
    setHovered(box !== undefined && x >= box.left && x < box.right && y >= box.top && y < box.bottom);
  }

  // The overlay starts where it was left, kept inside the viewport.
  useEffect(() => {
    if (mode !== "overlay") return;
    const stored = readPetPosition();
    if (stored) setOverlayPosition(clampToViewport(stored, latest.current.content.width, latest.current.content.height));
  }, [mode]);

  // Pointer movement anywhere in the page, and losing the focus, end or start the hover.
  useEffect(() => {
    const onMove = (event: PointerEvent | MouseEvent) => {
      if (!dragActive()) hitTest(event.clientX, event.clientY, event.buttons);
    };
    const onBlur = () => setHovered(false);
    window.addEventListener("pointermove", onMove, { passive: true });
    window.addEventListener("mousemove", onMove, { passive: true });
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("blur", onBlur);
    };
  }, []);

  // The pet window gets no pointer events while the pointer rests outside the page; the shell tells. An
  // answer that changes nothing sets no state: most answers are the same, 25 a second.
  useEffect(() => {
    if (!inWindow) return;
    void configurePetOverlay(shellWindow(petWindowLabel));
    let asking = false;
    let mounted = true;
    const ask = async () => {
      if (asking || press.current?.armed) return;
      asking = true;
      const inside = await isCursorInsidePet();
      asking = false;
      if (mounted && !press.current?.armed && inside !== shownHover.current) setHovered(inside);
    };
    void ask();
    const timer = setInterval(() => void ask(), cursorPollInterval);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, [inWindow]);

  useEffect(() => () => endPressListeners.current?.(), []);

  function prepareOffset(current: Press): Promise<void> {
    current.measuring ??= measureOffset(current);
    return current.measuring;
  }

  async function measureOffset(current: Press) {
    if (!inWindow) {
      const { overlayPosition: at } = latest.current;
      current.offset = { x: current.page.x - at.x, y: current.page.y - at.y };
      return;
    }
    const window = shellWindow(petWindowLabel);
    try {
      await configurePetOverlay(window);
      const factor = await window.scaleFactor();
      const outer = await window.outerPosition();
      current.offset = { x: current.screen.x - outer.x / factor, y: current.screen.y - outer.y / factor };
    } catch {
      // The next move tries again.
      current.measuring = null;
    }
  }

  function move(current: Press, event: PointerEvent) {
    if (inWindow) {
      const to = (offset: Point) =>
        void shellWindow(petWindowLabel)
          .setPosition("Logical", { x: Math.round(event.screenX - offset.x), y: Math.round(event.screenY - offset.y) })
          .catch(() => undefined);
      if (current.offset) to(current.offset);
      else void prepareOffset(current).then(() => current.offset && to(current.offset));
      return;
    }
    if (!current.offset) return;
    const { content: size } = latest.current;
    setOverlayPosition(
      clampToViewport({ x: event.clientX - current.offset.x, y: event.clientY - current.offset.y }, size.width, size.height),
    );
  }

  function acknowledge() {
    const { lastRunCompletion: completion, acknowledged: inUse } = latest.current;
    if (!completion || completion.id === inUse) return;
    setLocalAcknowledgement(completion.id);
    writePetSync({ ...readPetSync(), acknowledgedRunCompletionId: completion.id });
  }

  function endPress() {
    const current = press.current;
    if (!current?.armed) return;
    endPressListeners.current?.();
    press.current = null;
    setDragging(false);
    try {
      element.current?.releasePointerCapture(current.pointerId);
    } catch {
      // Capture may already be gone.
    }
    if (!current.dragged) acknowledge();
    if (inWindow) void storeWindowPosition();
  }

  async function storeWindowPosition() {
    const window = shellWindow(petWindowLabel);
    try {
      const outer = await window.outerPosition();
      savePetPosition(outer.x, outer.y);
    } catch {
      // The position stays as last stored.
    }
    await configurePetOverlay(window);
  }

  function onPointerDown(event: ReactPointerEvent<HTMLDivElement>) {
    event.preventDefault();
    event.stopPropagation();
    endPressListeners.current?.();
    const current: Press = {
      armed: true,
      dragging: false,
      dragged: false,
      page: { x: event.clientX, y: event.clientY },
      screen: { x: event.screenX, y: event.screenY },
      lastScreenX: event.screenX,
      offset: null,
      measuring: null,
      pointerId: event.pointerId,
    };
    press.current = current;
    setDragging(false);
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Dragging still works while the pointer stays over the pet.
    }
    void prepareOffset(current);

    const onMove = (moveEvent: PointerEvent) => {
      if (press.current !== current) return;
      if (!current.dragging) {
        const distance = Math.hypot(moveEvent.clientX - current.page.x, moveEvent.clientY - current.page.y);
        if (distance < dragThreshold) return;
        current.dragging = true;
        current.dragged = true;
        current.lastScreenX = moveEvent.screenX;
        setDragging(true);
        setHovered(false);
      }
      const step = moveEvent.screenX - current.lastScreenX;
      current.lastScreenX = moveEvent.screenX;
      if (step !== 0) setDragDirection(step > 0 ? "right" : "left");
      move(current, moveEvent);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", endPress);
    window.addEventListener("pointercancel", endPress);
    endPressListeners.current = () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", endPress);
      window.removeEventListener("pointercancel", endPress);
      endPressListeners.current = null;
    };
  }

  if (!manifest) return null;

  const enter = (event: ReactPointerEvent | ReactMouseEvent) => {
    if (event.buttons === 0) hitTest(event.clientX, event.clientY, 0);
  };
  const leave = () => setHovered(false);

  return (
    <div
      ref={element}
      role="img"
      aria-label={`${manifest.displayName} desktop pet`}
      data-animation-state={animationState}
      data-frame={frameIndex}
      className={cn(
        "touch-none select-none no-drag overflow-hidden",
        mode === "overlay" ? "pointer-events-auto fixed" : "pointer-events-auto flex items-center justify-center",
        hovered && !dragging && !prefersReducedMotion && "pet-hover-bounce",
      )}
      style={{
        ...(mode === "overlay"
          ? { left: overlayPosition.x, top: overlayPosition.y, width: content.width, height: content.height, zIndex: 150 }
          : { width: "100%", height: "100%" }),
        cursor: dragging ? "grabbing" : "grab",
      }}
      onPointerDown={onPointerDown}
      onPointerUp={endPress}
      onPointerCancel={endPress}
      onPointerEnter={enter}
      onMouseEnter={enter}
      onPointerMove={(event) => {
        if (!dragActive()) hitTest(event.clientX, event.clientY, event.buttons);
      }}
      onPointerLeave={leave}
      onMouseLeave={leave}
    >
      <PetSprite
        manifest={manifest}
        animationState={animationState}
        frameIndex={frameIndex}
        scale={scale}
        className="pointer-events-none"
      />
    </div>
  );
}
