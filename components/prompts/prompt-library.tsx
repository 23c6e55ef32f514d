"use client";

import { Terminal } from "lucide-react";
import { lazy, Suspense, useEffect, useRef, useState, type ComponentType } from "react";
import { afterFirstFrame } from "@/components/frame/first-frame";
import { HeaderModal } from "@/components/frame/header-modal";
import { copyTextToClipboard } from "@/lib/clipboard";
import type { PromptLibraryPanelProps } from "./prompt-library-panel";
import type { PromptRoleFilter, PromptTemplate } from "./prompt-templates";

const COPIED_MARK_MS = 1500;

// The library's contents and its prompts are a chunk of their own, fetched once the start page's first frame has
// been drawn, or when the library is first opened before that. One that cannot load leaves the panel empty.
const loadPanel = (): Promise<{ default: ComponentType<PromptLibraryPanelProps> }> =>
  import("./prompt-library-panel").then(
    (module) => ({ default: module.PromptLibraryPanel }),
    (error: unknown) => {
      console.error("The prompt library could not be loaded:", error);
      return { default: () => null };
    },
  );
const PromptLibraryPanel = lazy(loadPanel);
void afterFirstFrame().then(loadPanel);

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
      <Suspense fallback={null}>
        <PromptLibraryPanel
          query={query}
          onQueryChange={setQuery}
          role={role}
          onRoleChange={setRole}
          copiedId={copiedId}
          onCopy={copy}
          onClose={() => setOpen(false)}
        />
      </Suspense>
    </HeaderModal>
  );
}
