"use client";

import { useEffect, useState } from "react";
import type { Workspace } from "@/lib/documents/workspaces";
import { getProjectStatus } from "@/lib/project";
import { startRun, whenIdle } from "@/lib/scheduling";

/**
 * The branch of every workspace that has a path, by workspace id, asked again whenever the list is ready, the
 * list changes or another workspace becomes active. A folder outside git, or a failed status, reads "main".
 * Labels are only added or replaced, so a shown label stays until its new answer arrives.
 */
export function useBranchLabels(
  isListReady: boolean,
  workspaces: readonly Workspace[],
  activeWorkspaceId: string | null,
): ReadonlyMap<string, string> {
  const [labels, setLabels] = useState<ReadonlyMap<string, string>>(() => new Map());

  useEffect(() => {
    if (!isListReady) return;
    return startRun(
      (run) => whenIdle(2000, 250, run),
      (isCurrent) => {
        for (const { id, path } of workspaces) {
          if (!path) continue;
          const keep = (branch: string) => {
            if (isCurrent()) setLabels((current) => new Map(current).set(id, branch));
          };
          getProjectStatus(path).then(
            (status) => keep(status.branch ?? "main"),
            () => keep("main"),
          );
        }
      },
    );
    // The active workspace is a trigger only: choosing one refreshes every label.
  }, [isListReady, workspaces, activeWorkspaceId]);

  return labels;
}
