"use client";

import { X } from "lucide-react";
import { useId, useRef, type ReactNode } from "react";
import { useFocusTrap } from "@/hooks/use-focus-trap";
import { cn } from "@/lib/cn";

interface ModalDialogProps {
  title: string;
  onClose: () => void;
  /** How strongly the backdrop dims the window, as a background class. */
  dimClassName: string;
  /** The panel's width limit, as a class. */
  widthClassName: string;
  /** The layer's stacking level, as a class; settings and workspace dialogs sit at 50. */
  layerClassName?: string;
  /** Drawn before the title. */
  icon?: ReactNode;
  /** A line under the title. */
  subtitle?: ReactNode;
  /** The element whose text says what the dialog is about, read out with its title. */
  descriptionId?: string;
  /** The close cross's accessible name. */
  closeLabel?: string;
  /** While busy neither the backdrop nor the cross closes the dialog. */
  isBusy?: boolean;
  children: ReactNode;
}

/**
 * A modal panel centred over a dimmed, blurred backdrop, under a head with its title and a close cross. A click
 * on the backdrop or the cross closes it, unless the dialog is busy; Escape does not. It holds the focus while it
 * is open and hands it back when it closes.
 */
export function ModalDialog({
  title,
  onClose,
  dimClassName,
  widthClassName,
  layerClassName = "z-50",
  icon,
  subtitle,
  descriptionId,
  closeLabel = "Close",
  isBusy = false,
  children,
}: ModalDialogProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  useFocusTrap(panel, true);
  const close = () => {
    if (!isBusy) onClose();
  };
  return (
    <div className={cn("fixed inset-0 flex items-center justify-center p-4", layerClassName)}>
      <div
        className={cn("animate-panel-backdrop absolute inset-0 backdrop-blur-sm", dimClassName)}
        onClick={close}
      />
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={descriptionId}
        className={cn("animate-panel-pop relative w-full rounded-lg border bg-background shadow-xl", widthClassName)}
      >
        <div className="flex items-center justify-between gap-3 border-b px-4 py-3">
          <div className="flex min-w-0 items-center gap-3">
            {icon}
            <div className="min-w-0">
              <h2 id={titleId} className="text-base font-medium">
                {title}
              </h2>
              {subtitle}
            </div>
          </div>
          <button
            type="button"
            aria-label={closeLabel}
            onClick={close}
            disabled={isBusy}
            className="text-muted-foreground hover:text-foreground disabled:opacity-50"
          >
            <X size={16} />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}
