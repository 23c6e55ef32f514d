import type { ReactNode } from "react";
import { cn } from "@/lib/cn";

interface HeaderButtonProps {
  /** Tooltip and accessible label: an icon alone tells a screen reader nothing. */
  label: string;
  /** For a button that opens a panel: whether it is open, announced and shown in the accent colours. */
  expanded?: boolean;
  onClick: () => void;
  children: ReactNode;
}

// A compact icon button of the header bar, muted until the pointer is over it or its panel is open.
export function HeaderButton({ label, expanded, onClick, children }: HeaderButtonProps) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-expanded={expanded}
      onClick={onClick}
      className={cn(
        "flex size-7 items-center justify-center rounded text-muted-foreground transition-colors hover:bg-accent hover:text-foreground",
        expanded && "bg-accent text-accent-foreground",
      )}
    >
      {children}
    </button>
  );
}
