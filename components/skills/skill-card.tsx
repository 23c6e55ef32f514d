"use client";

import { Check, FileText, LoaderCircle, Plus } from "lucide-react";
import { cn } from "@/lib/cn";
import { toneChip } from "@/lib/theme/tones";
import type { SkillInfo } from "@/lib/skills";

interface SkillCardProps {
  skill: SkillInfo;
  isInstalled: boolean;
  isInstalling: boolean;
  /** Without a project nothing can be added. */
  canAdd: boolean;
  onAdd: () => void;
}

function AddButton({ skill, isInstalled, isInstalling, canAdd, onAdd }: SkillCardProps) {
  const label = isInstalled ? `${skill.name} is already added` : `Add ${skill.name} to this project`;
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      disabled={!canAdd || isInstalled || isInstalling}
      onClick={onAdd}
      className={cn(
        "flex h-9 min-w-11 items-center justify-center gap-1 rounded-md border px-2.5 text-xs transition-colors hover:bg-accent",
        "disabled:cursor-not-allowed disabled:opacity-70 disabled:hover:bg-transparent",
        isInstalled && cn(toneChip.green, "disabled:hover:bg-tone-green/15"),
      )}
    >
      {isInstalling ? (
        <LoaderCircle size={14} className="animate-spin" />
      ) : isInstalled ? (
        <Check size={14} />
      ) : (
        <>
          <Plus size={14} />
          Add
        </>
      )}
    </button>
  );
}

/** One skill of the catalogue, with the button that adds it to the active project. */
export function SkillCard(props: SkillCardProps) {
  const { skill } = props;
  return (
    <article className="flex min-h-44 flex-col gap-2 rounded-lg border bg-background p-4">
      <FileText size={18} className="text-muted-foreground" />
      <h3 className="text-sm font-semibold">{skill.name}</h3>
      <p className="line-clamp-3 text-xs text-muted-foreground">{skill.description || skill.id}</p>
      <div className="mt-auto flex items-center justify-between gap-2 pt-2">
        <span className={cn("truncate rounded-full px-2 py-0.5 text-xs", toneChip.blue)}>{skill.id}</span>
        <AddButton {...props} />
      </div>
    </article>
  );
}
