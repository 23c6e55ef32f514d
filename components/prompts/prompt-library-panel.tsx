"use client";

import { Check, Copy, FileText, X } from "lucide-react";
import { useMemo } from "react";
import { PanelSearchField } from "@/components/frame/header-modal";
import { cn } from "@/lib/cn";
import { toneChip, toneText } from "@/lib/theme/tones";
import { filterPrompts, promptCountText } from "./prompt-filter";
import {
  promptRoleFilters,
  promptRoleLabels,
  promptTemplates,
  type PromptRoleFilter,
  type PromptTemplate,
} from "./prompt-templates";

function PromptCard({ template, copied, onCopy }: { template: PromptTemplate; copied: boolean; onCopy(): void }) {
  const copyLabel = `Copy ${template.label} prompt`;
  return (
    <article className="flex min-h-[11rem] flex-col gap-2 rounded-lg border bg-card p-4">
      <FileText size={18} className="text-muted-foreground" />
      <h3 className="text-sm font-semibold">{template.label}</h3>
      <p className="line-clamp-3 text-xs text-muted-foreground">{template.description}</p>
      <div className="mt-auto flex items-center justify-between gap-2">
        <span className={cn("rounded-full px-2 py-0.5 text-[11px]", toneChip.blue)}>
          {promptRoleLabels[template.role]}
        </span>
        <button
          type="button"
          title={copyLabel}
          aria-label={copyLabel}
          onClick={onCopy}
          className="rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          {copied ? <Check size={14} className={toneText.green} /> : <Copy size={14} />}
        </button>
      </div>
    </article>
  );
}

export interface PromptLibraryPanelProps {
  query: string;
  onQueryChange(query: string): void;
  role: PromptRoleFilter;
  onRoleChange(role: PromptRoleFilter): void;
  copiedId: string | null;
  onCopy(template: PromptTemplate): void;
  onClose(): void;
}

/** What the open prompt library shows: the search, the role chips and the matching prompts as cards. */
export function PromptLibraryPanel(props: PromptLibraryPanelProps) {
  const { query, onQueryChange, role, onRoleChange, copiedId, onCopy, onClose } = props;
  const shown = useMemo(() => filterPrompts(promptTemplates, query, role), [query, role]);
  return (
    <>
      <div className="flex flex-wrap items-center gap-2 border-b p-4 pb-3">
        <PanelSearchField value={query} onChange={onQueryChange} placeholder="Search prompts..." />
        {promptRoleFilters.map((filter) => (
          <button
            key={filter.value}
            type="button"
            aria-pressed={role === filter.value}
            onClick={() => onRoleChange(filter.value)}
            className={cn(
              "rounded-full border px-3 py-1 text-xs transition-colors hover:bg-accent",
              role === filter.value && toneChip.blue,
            )}
          >
            {filter.label}
          </button>
        ))}
        <button
          type="button"
          title="Close"
          aria-label="Close prompt library"
          onClick={onClose}
          className="flex size-9 shrink-0 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <X size={16} />
        </button>
      </div>
      <div className="flex-1 overflow-y-auto p-4">
        <p className="mb-3 text-xs text-muted-foreground">{promptCountText(shown.length)}</p>
        {shown.length === 0 ? (
          <div className="rounded-lg border border-dashed p-10 text-center text-sm text-muted-foreground">
            No prompts match this search.
          </div>
        ) : (
          <div className="grid grid-cols-3 gap-3">
            {shown.map((template) => (
              <PromptCard
                key={template.id}
                template={template}
                copied={copiedId === template.id}
                onCopy={() => onCopy(template)}
              />
            ))}
          </div>
        )}
      </div>
    </>
  );
}
