import { ChevronDown, ChevronUp, type LucideIcon } from "lucide-react";

export interface ChangeNavigationProps {
  disabled: boolean;
  onStep: (step: 1 | -1) => void;
}

function StepButton({ label, icon: Icon, disabled, onClick }: { label: string; icon: LucideIcon; disabled: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
      className="flex size-8 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-foreground disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-transparent"
    >
      <Icon className="size-4" />
    </button>
  );
}

/** The floating "Previous change" / "Next change" box over the diff panes. */
export function ChangeNavigation({ disabled, onStep }: ChangeNavigationProps) {
  return (
    <div className="absolute right-4 top-4 z-10 flex flex-col rounded-lg border border-border bg-popover/95 shadow-lg backdrop-blur">
      <StepButton label="Previous change" icon={ChevronUp} disabled={disabled} onClick={() => onStep(-1)} />
      <StepButton label="Next change" icon={ChevronDown} disabled={disabled} onClick={() => onStep(1)} />
    </div>
  );
}
