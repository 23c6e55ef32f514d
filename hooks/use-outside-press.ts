import { useEffect, type RefObject } from "react";

/**
 * While `active`, a pointer press anywhere outside `inside` calls `onPress`. It listens in the capture phase,
 * so a press that a widget below stops (a terminal takes its own presses) still counts.
 */
export function useOutsidePress(inside: RefObject<HTMLElement | null>, active: boolean, onPress: () => void): void {
  useEffect(() => {
    if (!active) return;
    const onPointerDown = (event: PointerEvent) => {
      if (!inside.current?.contains(event.target as Node)) onPress();
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    return () => document.removeEventListener("pointerdown", onPointerDown, true);
  }, [inside, active, onPress]);
}
