import { X } from "lucide-react";

/** The small cross that closes a notice strip. */
export function DismissButton({ label, onDismiss }: { label: string; onDismiss(): void }) {
  return (
    <button type="button" title="Dismiss" aria-label={label} onClick={onDismiss} className="shrink-0 rounded p-1 hover:bg-accent">
      <X size={14} />
    </button>
  );
}
