import { cn } from "@/lib/cn";
import { workspaceColorNames, workspaceColors } from "@/lib/workspace-colors";

interface ColorSwatchesProps {
  value: string;
  onChange: (color: string) => void;
}

/** One round swatch per workspace colour, in palette order; the chosen one is ringed and drawn larger. */
export function ColorSwatches({ value, onChange }: ColorSwatchesProps) {
  return (
    <div className="flex flex-wrap gap-2">
      {workspaceColors.map((color) => (
        <button
          key={color}
          type="button"
          aria-label={workspaceColorNames[color]}
          aria-pressed={color === value}
          onClick={() => onChange(color)}
          className={cn(
            "size-6 rounded-full transition-transform",
            color === value && "scale-110 ring-2 ring-white ring-offset-2 ring-offset-background",
          )}
          style={{ backgroundColor: color }}
        />
      ))}
    </div>
  );
}
