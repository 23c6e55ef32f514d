"use client";

import { X } from "lucide-react";
import { useId, type ReactNode } from "react";
import { cn } from "@/lib/cn";

interface ModalDialogProps {
  title: string;
  onClose: () => void;
  /** How strongly the backdrop dims the window, as a background class. */
  dimClassName: string;
  /** The panel's width limit, as a class. */
  widthClassName: string;
  children: ReactNode;
}

/**
 * A modal panel centred over a dimmed, blurred backdrop, under a head with its title and a close cross. A click
 * on the backdrop or the cross closes it; Escape does not.
 */
export function ModalDialog({ title, onClose, dimClassName, widthClassName, children }: ModalDialogProps) {
  const titleId = useId();
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center p-4">
      <div
        className={cn("animate-panel-backdrop absolute inset-0 backdrop-blur-sm", dimClassName)}
        onClick={onClose}
      />
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={cn("animate-panel-pop relative w-full rounded-lg border bg-background shadow-xl", widthClassName)}
      >
        <div className="flex items-center justify-between border-b px-4 py-3">
          <h2 id={titleId} className="text-base font-medium">
            {title}
          </h2>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="text-muted-foreground hover:text-foreground"
          >
            <X size={16} />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}
