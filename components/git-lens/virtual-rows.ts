import { useEffect, useState } from "react";

// Rows mounted above and below the visible ones, so a quick scroll does not show a gap.
const OVERSCAN = 8;

export interface RowWindow {
  /** Give this to the scrolling element. */
  ref: (element: HTMLElement | null) => void;
  /** The first row to mount and the one after the last. */
  first: number;
  last: number;
}

/**
 * The rows of equal height that the scrolling element shows, plus a few either side. It measures only on
 * scroll and resize, so an idle list does no work.
 */
export function useRowWindow(rowCount: number, rowHeight: number): RowWindow {
  const [element, setElement] = useState<HTMLElement | null>(null);
  const [view, setView] = useState({ top: 0, height: 0 });
  useEffect(() => {
    if (element === null) return;
    const measure = () =>
      setView((previous) =>
        previous.top === element.scrollTop && previous.height === element.clientHeight
          ? previous
          : { top: element.scrollTop, height: element.clientHeight },
      );
    measure();
    element.addEventListener("scroll", measure, { passive: true });
    const sizes = new ResizeObserver(measure);
    sizes.observe(element);
    return () => {
      element.removeEventListener("scroll", measure);
      sizes.disconnect();
    };
  }, [element]);
  const first = Math.min(rowCount, Math.max(0, Math.floor(view.top / rowHeight) - OVERSCAN));
  const last = Math.min(rowCount, Math.ceil((view.top + view.height) / rowHeight) + OVERSCAN);
  return { ref: setElement, first, last: Math.max(first, last) };
}
