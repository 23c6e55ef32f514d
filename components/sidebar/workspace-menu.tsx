"use client";

import { useLayoutEffect, useState, type RefObject } from "react";
import { toneText } from "@/lib/theme/tones";

interface WorkspaceMenuProps {
  /** The menu's button, which the menu stands under and is labelled by. */
  anchorRef: RefObject<HTMLButtonElement | null>;
  anchorId: string;
  onEdit: () => void;
  onDelete: () => void;
}

interface Place {
  top: number;
  right: number;
}

// Under the anchor, right-aligned with it. Fixed to the window so that neither section's scrolling nor its
// edge cuts the menu off; it follows its anchor when the list scrolls or the window changes size.
function useAnchoredPlace(anchorRef: RefObject<HTMLButtonElement | null>): Place | null {
  const [place, setPlace] = useState<Place | null>(null);
  useLayoutEffect(() => {
    const follow = () => {
      const box = anchorRef.current?.getBoundingClientRect();
      if (box) setPlace({ top: box.bottom + 4, right: window.innerWidth - box.right });
    };
    follow();
    window.addEventListener("scroll", follow, true);
    window.addEventListener("resize", follow);
    return () => {
      window.removeEventListener("scroll", follow, true);
      window.removeEventListener("resize", follow);
    };
  }, [anchorRef]);
  return place;
}

const entryClass = "block w-full px-3 py-1.5 text-left text-sm hover:bg-accent";

/**
 * A workspace's action menu. Choosing an entry closes it; nothing else does, a click elsewhere included.
 * Clicks inside it stay out of the row beneath: they do not choose the workspace. A dialog an entry opens gives the
 * focus back to the menu's button when it closes, as the entry has gone with the menu.
 */
export function WorkspaceMenu({ anchorRef, anchorId, onEdit, onDelete }: WorkspaceMenuProps) {
  const place = useAnchoredPlace(anchorRef);
  if (!place) return null;
  return (
    <div
      role="menu"
      aria-labelledby={anchorId}
      className="fixed z-[300] min-w-28 rounded-md border bg-popover py-1 text-popover-foreground shadow-lg"
      style={place}
      onClick={(event) => event.stopPropagation()}
    >
      <button type="button" role="menuitem" className={entryClass} onClick={onEdit}>
        Edit
      </button>
      <button type="button" role="menuitem" className={`${entryClass} ${toneText.red}`} onClick={onDelete}>
        Delete
      </button>
    </div>
  );
}
