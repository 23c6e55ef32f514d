import type { ReactNode } from "react";
import { cn } from "@/lib/cn";

// Building blocks of the older full-page settings arrangement.

export function Section({ icon, title, children }: { icon: ReactNode; title: string; children: ReactNode }) {
  return (
    <section className="space-y-3">
      <div className="flex items-center gap-2">
        <span className="flex size-7 items-center justify-center rounded bg-muted">{icon}</span>
        <h2 className="text-sm font-medium">{title}</h2>
      </div>
      <div className="divide-y rounded-lg border bg-card">{children}</div>
    </section>
  );
}

export function Row({ label, description, children }: { label: string; description?: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 px-4 py-3">
      <div>
        <div className="text-sm">{label}</div>
        {description && <div className="text-xs text-muted-foreground">{description}</div>}
      </div>
      {children}
    </div>
  );
}

/** A checkbox drawn as a track whose knob slides right, and takes the primary colour, when on. */
export function Switch({ label, defaultChecked }: { label: string; defaultChecked: boolean }) {
  return (
    <label className="relative inline-flex shrink-0 cursor-pointer">
      <input type="checkbox" aria-label={label} defaultChecked={defaultChecked} className="peer sr-only" />
      <span className="h-5 w-9 rounded-full bg-muted transition-colors peer-focus-visible:ring-2 peer-focus-visible:ring-ring peer-disabled:opacity-50" />
      <span className="absolute top-0.5 left-0.5 size-4 rounded-full bg-muted-foreground transition-transform peer-checked:translate-x-4 peer-checked:bg-primary" />
    </label>
  );
}

export const fieldClass = "rounded border bg-background px-2 py-1 text-sm disabled:opacity-50";

/** A number field for show: 100 to 10000 in steps of 100, starting from its fixed value. */
export function CountField({ label, defaultValue }: { label: string; defaultValue: number }) {
  return (
    <input
      type="number"
      aria-label={label}
      defaultValue={defaultValue}
      min={100}
      max={10000}
      step={100}
      className={cn(fieldClass, "w-24")}
    />
  );
}
