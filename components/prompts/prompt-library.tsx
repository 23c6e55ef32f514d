"use client";

import { Check, Copy, FileText, Terminal, X } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { HeaderModal, PanelSearchField } from "@/components/frame/header-modal";
import { cn } from "@/lib/cn";
import { copyTextToClipboard } from "@/lib/clipboard";
import { filterPrompts, promptCountText } from "./prompt-filter";
import {
  promptRoleFilters,
  promptRoleLabels,
  promptTemplates,
  type PromptRoleFilter,
  type PromptTemplate,
} from "./prompt-templates";

const COPIED_MARK_MS = 1500;

function PromptCard({ template, copied, onCopy }: { template: PromptTemplate; copied: boolean; onCopy(): void }) {
  const copyLabel = `Copy ${template.label} prompt`;
  return (
    <article className="flex min-h-[11rem] flex-col gap-2 rounded-lg border bg-card p-4">
      <FileText size={18} className="text-muted-foreground" />
      <h3 className="text-sm font-semibold">{template.label}</h3>
      <p className="line-clamp-3 text-xs text-muted-foreground">{template.description}</p>
      <div className="mt-auto flex items-center justify-between gap-2">
        <span className="rounded-full bg-blue-500/15 px-2 py-0.5 text-[11px] text-blue-400">
          {promptRoleLabels[template.role]}
        </span>
        <button
          type="button"
          title={copyLabel}
          aria-label={copyLabel}
          onClick={onCopy}
          className="rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          {copied ? <Check size={14} className="text-green-500" /> : <Copy size={14} />}
        </button>
      </div>
    </article>
  );
}

/**
 * The header's prompt-library button and the library it opens: ready-made prompts to search, narrow by role and
 * copy with one click. The search, the role and the copy mark stay while the library is closed.
 */
export function PromptLibrary() {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [role, setRole] = useState<PromptRoleFilter>("all");
  const [copiedId, setCopiedId] = useState<string | null>(null);
  const markTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const shown = useMemo(() => filterPrompts(promptTemplates, query, role), [query, role]);
  useEffect(() => () => clearTimeout(markTimer.current), []);

  // The write starts in the click's own turn; the mark shows only once it has succeeded.
  const copy = (template: PromptTemplate) => {
    copyTextToClipboard(template.prompt).then(
      () => {
        clearTimeout(markTimer.current);
        setCopiedId(template.id);
        markTimer.current = setTimeout(() => setCopiedId((id) => (id === template.id ? null : id)), COPIED_MARK_MS);
      },
      () => undefined,
    );
  };

  return (
    <HeaderModal label="Prompt library" icon={<Terminal size={16} />} open={open} onOpenChange={setOpen}>
      <div className="flex flex-wrap items-center gap-2 border-b p-4 pb-3">
        <PanelSearchField value={query} onChange={setQuery} placeholder="Search prompts..." />
        {promptRoleFilters.map((filter) => (
          <button
            key={filter.value}
            type="button"
            aria-pressed={role === filter.value}
            onClick={() => setRole(filter.value)}
            className={cn(
              "rounded-full border px-3 py-1 text-xs transition-colors hover:bg-accent",
              role === filter.value && "border-blue-500 bg-blue-500/15 text-blue-400",
            )}
          >
            {filter.label}
          </button>
        ))}
        <button
          type="button"
          title="Close"
          aria-label="Close prompt library"
          onClick={() => setOpen(false)}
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
                onCopy={() => copy(template)}
              />
            ))}
          </div>
        )}
      </div>
    </HeaderModal>
  );
}
