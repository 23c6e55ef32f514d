"use client";

import { useEffect, useId, useRef } from "react";
import { createPortal } from "react-dom";
import { solidFill } from "@/lib/theme/tones";
import { ModalDialog } from "./modal-dialog";

/** A question to ask before an action ends or removes what the user made; the message names it. */
export interface Confirmation {
  title: string;
  message: string;
  confirmLabel: string;
  confirm(): void;
}

interface ConfirmDialogProps {
  confirmation: Confirmation;
  onCancel(): void;
}

/** "its terminal" or "its 3 terminals", for a message that names what ends. */
export function itsTerminals(count: number): string {
  return count === 1 ? "its terminal" : `its ${count} terminals`;
}

/**
 * Asks before a destructive action, over whatever dialog asked for it: Cancel has the focus, so Enter or a
 * second hasty click does not go ahead, and Escape cancels. It is laid over the window itself (a portal), as
 * the dialog it stands over may move its own layers when it animates.
 */
export function ConfirmDialog({ confirmation, onCancel }: ConfirmDialogProps) {
  const messageId = useId();
  const cancel = useRef<HTMLButtonElement>(null);
  // After the dialog's own focus trap has taken the focus in (a child's effect runs first), so the dialog
  // beneath, no longer on top, lets it go.
  useEffect(() => cancel.current?.focus(), []);
  useEffect(() => {
    const cancelOnEscape = (event: KeyboardEvent) => {
      if (event.key === "Escape") onCancel();
    };
    document.addEventListener("keydown", cancelOnEscape);
    return () => document.removeEventListener("keydown", cancelOnEscape);
  }, [onCancel]);
  return createPortal(
    <ModalDialog
      title={confirmation.title}
      descriptionId={messageId}
      onClose={onCancel}
      dimClassName="bg-black/50"
      widthClassName="max-w-sm"
      layerClassName="z-[700]"
    >
      <div className="space-y-4 p-4">
        <p id={messageId} className="text-sm">
          {confirmation.message}
        </p>
        <div className="flex justify-end gap-2">
          <button ref={cancel} type="button" onClick={onCancel} className="h-8 rounded-md border px-4 text-sm hover:bg-accent">
            Cancel
          </button>
          <button
            type="button"
            onClick={confirmation.confirm}
            className={`h-8 rounded-md px-4 text-sm font-medium ${solidFill.red}`}
          >
            {confirmation.confirmLabel}
          </button>
        </div>
      </div>
    </ModalDialog>,
    document.body,
  );
}
