import type { ReactNode } from "react";

interface HeaderButtonProps {
  /** Tooltip and accessible label; a button without one shows neither. */
  label?: string;
  onClick: () => void;
  children: ReactNode;
}

// A compact icon button of the header bar, muted until the pointer is over it.
export function HeaderButton({ label, onClick, children }: HeaderButtonProps) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className="flex size-7 items-center justify-center rounded text-muted-foreground transition-colors hover:bg-accent hover:text-foreground"
    >
      {children}
    </button>
  );
}
