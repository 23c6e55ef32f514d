import { useEffect, useState } from "react";

const FIRST_BATCH = 32;
const NEXT_BATCH = 24;

/**
 * How many items of the list to show: 32 at once, then 24 more each animation frame until all are shown. A
 * new list starts again; unmounting stops the frames.
 */
export function useProgressiveCount(list: readonly unknown[]): number {
  const [shown, setShown] = useState(() => Math.min(FIRST_BATCH, list.length));
  useEffect(() => {
    let count = Math.min(FIRST_BATCH, list.length);
    setShown(count);
    if (count >= list.length) return;
    let frame = requestAnimationFrame(function grow() {
      count = Math.min(list.length, count + NEXT_BATCH);
      setShown(count);
      if (count < list.length) frame = requestAnimationFrame(grow);
    });
    return () => cancelAnimationFrame(frame);
  }, [list]);
  return Math.min(shown, list.length);
}
