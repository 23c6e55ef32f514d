"use client";

import { SourceTreeSkeleton } from "@/components/frame/skeletons";
import { cn } from "@/lib/cn";
import { pathBasename } from "@/lib/paths";
import { toneText } from "@/lib/theme/tones";
import { SourceTree } from "./source-tree";
import type { useSourceTree } from "./use-source-tree";

interface SourceSectionProps {
  rootPath: string | undefined;
  isMultiSource: boolean;
  isSourceReady: boolean;
  source: ReturnType<typeof useSourceTree>;
}

const noteClass = "px-3 py-2 text-xs text-muted-foreground";

function TreeArea({ rootPath, isMultiSource, isSourceReady, source }: SourceSectionProps) {
  if (!rootPath) {
    return (
      <p className={noteClass}>{isMultiSource ? "Focus a terminal with a source path." : "Set a workspace path."}</p>
    );
  }
  if (!isSourceReady || source.isLoading) return <SourceTreeSkeleton />;
  if (source.error !== null) return <p className={cn("px-3 py-2 text-xs break-words", toneText.red)}>{source.error}</p>;
  if (source.tree.length === 0) return <p className={noteClass}>No files found.</p>;
  return (
    <SourceTree
      tree={source.tree}
      expanded={source.expanded}
      selectedPath={source.selectedPath}
      onSelect={source.selectRow}
    />
  );
}

/** The files of the folder the active workspace's terminals work in, with its branch. */
export function SourceSection(props: SourceSectionProps) {
  const { rootPath, isMultiSource, source } = props;
  const subline = rootPath
    ? `${pathBasename(rootPath)}${isMultiSource ? " · focused terminal" : ""}`
    : "No source path";
  return (
    <section aria-label="Source" className="flex min-h-[120px] flex-1 flex-col overflow-hidden">
      <div className="flex h-11 shrink-0 items-center gap-2 px-3">
        <div className="min-w-0 flex-1">
          <h2 className="text-xs font-semibold tracking-wider text-muted-foreground uppercase">Source</h2>
          <p title={rootPath} className="truncate font-mono text-xs text-muted-foreground/80">
            {subline}
          </p>
        </div>
        {source.sourceBranch !== null && (
          <span title={source.sourceBranch} className={cn("max-w-24 shrink-0 truncate font-mono text-xs", toneText.blue)}>
            {source.sourceBranch}
          </span>
        )}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <TreeArea {...props} />
      </div>
    </section>
  );
}
