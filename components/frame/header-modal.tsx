"use client";

import { Search } from "lucide-react";
import { useCallback, useEffect, useRef, type ReactNode } from "react";
import { useFocusTrap } from "@/hooks/use-focus-trap";
import { useOutsidePress } from "@/hooks/use-outside-press";
import { HeaderButton } from "./header-button";

interface HeaderModalProps {
  /** The button's and the panel's accessible name. */
  label: string;
  icon: ReactNode;
  open: boolean;
  onOpenChange(open: boolean): void;
  children: ReactNode;
}

/**
 * A header button and the large panel it opens over a dimmed, blurred window. Escape anywhere, or a press outside
 * the panel (the backdrop included), closes it. The panel holds the focus while it is open.
 */
export function HeaderModal({ label, icon, open, onOpenChange, children }: HeaderModalProps) {
  const panel = useRef<HTMLDivElement>(null);
  const close = useCallback(() => onOpenChange(false), [onOpenChange]);
  useOutsidePress(panel, open, close);
  useFocusTrap(panel, open);

  useEffect(() => {
    if (!open) return;
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    document.addEventListener("keydown", closeOnEscape);
    return () => document.removeEventListener("keydown", closeOnEscape);
  }, [open, close]);

  return (
    <>
      <HeaderButton label={label} expanded={open} onClick={() => onOpenChange(!open)}>
        {icon}
      </HeaderButton>
      {open && (
        <div className="animate-panel-backdrop fixed inset-0 z-[500] flex items-center justify-center bg-black/70 p-6 backdrop-blur-sm">
          <div
            ref={panel}
            role="dialog"
            aria-modal="true"
            aria-label={label}
            className="animate-panel-pop flex h-[min(760px,calc(100vh-72px))] w-[min(1040px,calc(100vw-96px))] flex-col overflow-hidden rounded-2xl border bg-popover shadow-2xl"
          >
            {children}
          </div>
        </div>
      )}
    </>
  );
}

/** The panel's search field; it takes the focus when the panel opens. */
export function PanelSearchField(props: { value: string; placeholder: string; onChange(value: string): void }) {
  return (
    <label className="flex h-11 min-w-56 flex-1 items-center gap-2 rounded-lg border bg-background px-3">
      <Search size={16} className="shrink-0 text-muted-foreground" />
      <input
        autoFocus
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
        placeholder={props.placeholder}
        className="min-w-0 flex-1 bg-transparent text-sm outline-none"
      />
    </label>
  );
}
