"use client";

import { useCallback, useEffect, useState } from "react";
import { failureMessage } from "@/lib/failure-message";
import { getProjectFileTree, getProjectStatus, type FileTreeEntry } from "@/lib/project";
import { afterFrames, startRun } from "@/lib/scheduling";

interface CachedTree {
  tree: FileTreeEntry[];
  branch: string;
}

// Every root seen since the page loaded, by its path as text, so a root opened before shows at once while
// it is read again. Shared by every mount of the sidebar; never evicted.
const sourceTreeCache = new Map<string, CachedTree>();

/**
 * The files and branch of the active root, read again whenever the tree becomes ready or the root changes.
 * An answer for a root that is no longer active is dropped.
 */
export function useSourceTree(isSourceReady: boolean, rootPath: string | undefined) {
  const [tree, setTree] = useState<FileTreeEntry[]>([]);
  const [sourceBranch, setSourceBranch] = useState<string | null>(null);
  const [isLoading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const [selectedPath, setSelectedPath] = useState<string | null>(null);

  useEffect(() => {
    if (!isSourceReady) return;
    setError(null);
    if (!rootPath) {
      setTree([]);
      setSourceBranch(null);
      setSelectedPath(null);
      setExpanded(new Set());
      setLoading(false);
      return;
    }
    const cached = sourceTreeCache.get(rootPath);
    setTree(cached?.tree ?? []);
    setSourceBranch(cached?.branch ?? null);
    setLoading(cached === undefined);

    // Two frames first, so the placeholder or the cached tree paints before the request starts.
    return startRun(
      (run) => afterFrames(2, run),
      (isCurrent) => {
        Promise.all([getProjectFileTree(rootPath), getProjectStatus(rootPath)]).then(
          ([entries, status]) => {
            if (!isCurrent()) return;
            const branch = status.branch ?? "main";
            sourceTreeCache.set(rootPath, { tree: entries, branch });
            setTree(entries);
            setSourceBranch(branch);
            setExpanded(new Set());
            setSelectedPath(null);
            setLoading(false);
          },
          (failure: unknown) => {
            if (!isCurrent()) return;
            setTree([]);
            setSourceBranch(null);
            setError(failureMessage(failure, "Failed to load source tree"));
            setLoading(false);
          },
        );
      },
    );
  }, [isSourceReady, rootPath]);

  /** Selects a row; a directory also opens or closes. */
  const selectRow = useCallback((entry: FileTreeEntry) => {
    setSelectedPath(entry.path);
    if (!entry.isDir) return;
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(entry.path)) next.add(entry.path);
      return next;
    });
  }, []);

  return { tree, sourceBranch, isLoading, error, expanded, selectedPath, selectRow };
}
