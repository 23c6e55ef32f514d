"use client";

import { useEffect, useState } from "react";
import { cn } from "@/lib/cn";
import { useSettingsStore } from "@/stores/settings-store";

interface FontSizeFieldProps {
  /** The field's accessible name. */
  label: string;
  className?: string;
}

// The terminal font size as typed: every change is stored unclamped (an emptied field stores 0) and the
// terminals clamp it when they apply it. The field keeps its own text, so emptying it to type a new size
// does not put a 0 in front of the user's digits.
export function FontSizeField({ label, className }: FontSizeFieldProps) {
  const fontSize = useSettingsStore((state) => state.defaultFontSize);
  const updateDefaultFontSize = useSettingsStore((state) => state.updateDefaultFontSize);
  const [text, setText] = useState(String(fontSize));

  useEffect(() => {
    setText((current) => (Number(current) === fontSize ? current : String(fontSize)));
  }, [fontSize]);

  return (
    <input
      type="number"
      aria-label={label}
      min={8}
      max={24}
      value={text}
      onChange={(event) => {
        setText(event.target.value);
        updateDefaultFontSize(Number(event.target.value));
      }}
      className={cn("w-20 rounded border bg-background px-2 py-1 text-sm", className)}
    />
  );
}
