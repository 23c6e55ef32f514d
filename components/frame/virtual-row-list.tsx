import { useEffect, useState, type ReactNode } from "react";

// How far above and below the visible rows they are mounted, so a quick scroll does not show a gap: a
// distance, not a count, so tall rows (cards of branches) mount no more than they need.
const OVERSCAN_PX = 320;

interface RowWindow {
  ref: (element: HTMLElement | null) => void;
  /** The first row to mount and the one after the last. */
  first: number;
  last: number;
}

/**
 * The rows of equal height that the scrolling element shows, plus a few either side. It measures only on
 * scroll and resize, so an idle list does no work.
 */
function useRowWindow(rowCount: number, rowHeight: number): RowWindow {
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
  const first = Math.min(rowCount, Math.max(0, Math.floor((view.top - OVERSCAN_PX) / rowHeight)));
  const last = Math.min(rowCount, Math.ceil((view.top + view.height + OVERSCAN_PX) / rowHeight));
  return { ref: setElement, first, last: Math.max(first, last) };
}

interface VirtualRowListProps<Item> {
  items: readonly Item[];
  rowHeight: number;
  keyOf: (item: Item) => string;
  renderRow: (item: Item) => ReactNode;
  /** Drawn under the rows, given the window of rows mounted. */
  underlay?: (first: number, last: number) => ReactNode;
}

/** A scrolling list as high as all its rows that mounts only those in view. */
export function VirtualRowList<Item>({ items, rowHeight, keyOf, renderRow, underlay }: VirtualRowListProps<Item>) {
  const view = useRowWindow(items.length, rowHeight);
  return (
    <div ref={view.ref} className="h-full overflow-y-auto">
      <div className="relative" style={{ height: items.length * rowHeight }}>
        {underlay?.(view.first, view.last)}
        {items.slice(view.first, view.last).map((item, offset) => (
          <div key={keyOf(item)} className="absolute inset-x-0" style={{ top: (view.first + offset) * rowHeight }}>
            {renderRow(item)}
          </div>
        ))}
      </div>
    </div>
  );
}
