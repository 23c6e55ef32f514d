"use client";

import { useEffect, useRef, type KeyboardEvent } from "react";

interface TerminalContextMenuProps {
  /** Where the right click was, in the window. */
  x: number;
  y: number;
  canCopy: boolean;
  onCopy(): void;
  /** Pastes the clipboard into the terminal. */
  onPaste(): void;
  /** The menu goes; the terminal takes the keys again. */
  onClose(): void;
}

// Room the menu needs inside the window, so that a click near its edge opens it wholly on screen.
const MENU_WIDTH = 160;
const MENU_HEIGHT = 80;
const entryClass =
  "block w-full px-3 py-1.5 text-left text-sm hover:bg-accent focus:bg-accent focus:outline-none disabled:pointer-events-none disabled:opacity-50";

/**
 * The menu a right click opens on a terminal: Copy, for its selection, and Paste, of the clipboard. It takes
 * the focus at once; Escape, a click elsewhere or the focus leaving it close it, as does choosing an entry.
 */
export function TerminalContextMenu({ x, y, canCopy, onCopy, onPaste, onClose }: TerminalContextMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    const entries = () => [...(menu.current?.querySelectorAll<HTMLButtonElement>("button:enabled") ?? [])];
    entries()[0]?.focus();
    const closeOutside = (event: MouseEvent) => {
      if (!menu.current?.contains(event.target as Node)) closeRef.current();
    };
    const close = () => closeRef.current();
    window.addEventListener("mousedown", closeOutside, true);
    window.addEventListener("resize", close);
    return () => {
      window.removeEventListener("mousedown", closeOutside, true);
      window.removeEventListener("resize", close);
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    const entries = [...(menu.current?.querySelectorAll<HTMLButtonElement>("button:enabled") ?? [])];
    const at = entries.indexOf(document.activeElement as HTMLButtonElement);
    if (event.key === "Escape" || event.key === "Tab") {
      event.preventDefault();
      onClose();
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      entries[(at + step + entries.length) % entries.length]?.focus();
    }
  };

  const choose = (action: () => void) => () => {
    action();
    onClose();
  };

  return (
    <div
      ref={menu}
      role="menu"
      aria-label="Terminal"
      className="fixed z-[300] min-w-32 rounded-md border bg-popover py-1 text-popover-foreground shadow-lg"
      style={{
        left: Math.max(0, Math.min(x, window.innerWidth - MENU_WIDTH)),
        top: Math.max(0, Math.min(y, window.innerHeight - MENU_HEIGHT)),
      }}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        if (!menu.current?.contains(event.relatedTarget as Node | null)) onClose();
      }}
    >
      <button type="button" role="menuitem" className={entryClass} disabled={!canCopy} onClick={choose(onCopy)}>
        Copy
      </button>
      <button type="button" role="menuitem" className={entryClass} onClick={choose(onPaste)}>
        Paste
      </button>
    </div>
  );
}
