"use client";

import { startTransition, useCallback, useEffect, useRef, useState } from "react";
import { failureMessage } from "@/lib/failure-message";
import {
  getConflictedFiles,
  getGitLensBranches,
  getGitLensCommits,
  getGitLensSummary,
  getGitLensWorktrees,
  type BranchInfo,
  type CommitInfo,
  type GitSummary,
  type WorktreeInfo,
} from "@/lib/git";
import type { BinarySizes } from "@/components/code-viewer/binary-file-notice";
import { getProjectFilePair, getProjectStatus, type ProjectStatus } from "@/lib/project";
import type { BranchScope } from "./git-lens-model";

const OPEN_DELAY_MS = 180;
const COMMIT_LIMIT = 120;
export const LOAD_FAILED = "Failed to load Git Lens";

export interface GitLensData {
  summary: GitSummary | null;
  branches: BranchInfo[];
  worktrees: WorktreeInfo[];
  commits: CommitInfo[];
  status: ProjectStatus | null;
  hasConflicts: boolean;
}

const emptyData: GitLensData = { summary: null, branches: [], worktrees: [], commits: [], status: null, hasConflicts: false };

/** The value of a settled call, or `fallback` when it failed. */
function valueOr<T>(result: PromiseSettledResult<T>, fallback: T): T {
  return result.status === "fulfilled" ? result.value : fallback;
}

/**
 * The repository facts of the panel, loaded when it opens and whenever the root or the scope changes; the
 * panel shows them once `isReady`, 180 ms after it opened. Loads are numbered and only the latest stores its
 * answers, so a slow load of the previous root never lands here. Each call stores what it answered: one
 * failing call shows the error without blanking the others. When the summary itself cannot be read (a
 * missing folder, a file), nothing is known, and `loadFailed` says so, so that the panel does not show the
 * empty views of a project without changes or commits.
 */
export function useGitLensData(isOpen: boolean, rootPath: string | undefined, branchScope: BranchScope, setError: (error: string | null) => void) {
  const [data, setData] = useState<GitLensData>(emptyData);
  const [isReady, setReady] = useState(false);
  const [isLoading, setLoading] = useState(false);
  const [loadFailed, setLoadFailed] = useState(false);
  const [selectedPath, setSelectedPath] = useState<string | null>(null);
  const latestLoad = useRef(0);

  useEffect(() => {
    latestLoad.current += 1;
    setReady(false);
    setLoading(false);
    setLoadFailed(false);
    setData(emptyData);
    setSelectedPath(null);
    setError(null);
    if (!isOpen) return;
    const timer = setTimeout(() => setReady(true), OPEN_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isOpen, rootPath, setError]);

  const load = useCallback(async () => {
    if (!isOpen || !rootPath) return;
    const number = (latestLoad.current += 1);
    const isLatest = () => latestLoad.current === number;
    setLoading(true);
    setLoadFailed(false);
    setError(null);
    // All six go at once: the other five need not wait for the summary to say that the folder is a
    // repository, and in a folder that is none their answers (failures) are dropped.
    const rest = Promise.allSettled([
      getGitLensBranches(rootPath),
      getGitLensWorktrees(rootPath),
      getGitLensCommits(rootPath, branchScope === "all", COMMIT_LIMIT),
      getProjectStatus(rootPath),
      getConflictedFiles(rootPath),
    ]);
    try {
      const summary = await getGitLensSummary(rootPath);
      if (!isLatest()) return;
      if (!summary.isGitRepo) {
        setData({ ...emptyData, summary });
        setSelectedPath(null);
        return;
      }
      const [branches, worktrees, commits, status, conflicted] = await rest;
      if (!isLatest()) return;
      const loadedStatus = valueOr(status, null);
      startTransition(() => {
        setData({
          summary,
          branches: valueOr(branches, []),
          worktrees: valueOr(worktrees, []),
          commits: valueOr(commits, []),
          status: loadedStatus,
          hasConflicts: valueOr(conflicted, []).length > 0,
        });
        setSelectedPath((selected) => selected ?? loadedStatus?.files[0]?.path ?? null);
      });
      const failed = [branches, worktrees, commits, status, conflicted].find((result) => result.status === "rejected");
      if (failed) setError(failureMessage(failed.reason, LOAD_FAILED));
    } catch (failure) {
      if (!isLatest()) return;
      setLoadFailed(true);
      setError(failureMessage(failure, LOAD_FAILED));
    } finally {
      if (isLatest()) setLoading(false);
    }
  }, [isOpen, rootPath, branchScope, setError]);

  // The load starts as the panel opens, beside the open delay, and what it answered shows once the delay is
  // over. Started after the delay, the load's commands, and each of its answers waiting for the frames of
  // the panel's entry, came on top of it.
  useEffect(() => {
    if (isOpen) void load();
  }, [isOpen, load]);

  // Nothing loaded shows before the delay is over, so the header and the content fill together.
  return { data: isReady ? data : emptyData, isReady, isLoading, loadFailed, selectedPath, setSelectedPath, load };
}

/**
 * The two sides of a file, with `key` naming the root and the path they were loaded for; for a binary file
 * only its sizes.
 */
interface FileTexts {
  key: string | null;
  oldContent: string;
  newContent: string;
  binary: BinarySizes | null;
}

const NO_TEXTS: FileTexts = { key: null, oldContent: "", newContent: "", binary: null };

/**
 * The two sides of the selected file; an answer for an earlier selection or status is dropped. A newly chosen
 * file shows nothing until its sides are read; the same file read again (a refresh) keeps its sides meanwhile,
 * so that its diff keeps its place.
 */
export function useFileDiff(isOpen: boolean, rootPath: string | undefined, selectedPath: string | null, status: ProjectStatus | null, setError: (error: string | null) => void) {
  const [texts, setTexts] = useState(NO_TEXTS);
  const [isLoadingFile, setLoadingFile] = useState(false);
  useEffect(() => {
    if (!isOpen || !rootPath || selectedPath === null || !status?.isGitRepo) {
      setTexts(NO_TEXTS);
      return;
    }
    const key = `${rootPath}\0${selectedPath}`;
    setTexts((shown) => (shown.key === key ? shown : NO_TEXTS));
    let isCurrent = true;
    const oldPath = status.files.find((file) => file.path === selectedPath)?.oldPath ?? null;
    setLoadingFile(true);
    getProjectFilePair(rootPath, selectedPath, oldPath)
      .then((pair) => {
        if (!isCurrent) return;
        const binary = pair.isBinary ? { oldSize: pair.oldSize, newSize: pair.newSize } : null;
        setTexts({ key, oldContent: pair.oldContent, newContent: pair.newContent, binary });
      })
      .catch((failure) => {
        if (isCurrent) setError(failureMessage(failure, "Failed to load diff"));
      })
      .finally(() => {
        if (isCurrent) setLoadingFile(false);
      });
    return () => {
      isCurrent = false;
      setLoadingFile(false);
    };
  }, [isOpen, rootPath, selectedPath, status, setError]);
  return { textsKey: texts.key, oldContent: texts.oldContent, newContent: texts.newContent, binary: texts.binary, isLoadingFile };
}
