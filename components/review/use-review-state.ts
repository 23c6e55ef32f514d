"use client";

import { useCallback, useEffect, useRef, useState } from "react";
import type { BinarySizes } from "@/components/code-viewer/binary-file-notice";
import { looksBinary } from "@/lib/binary-text";
import { failureMessage } from "@/lib/failure-message";
import {
  getProjectFilePair,
  getProjectFileTree,
  getProjectStatus,
  readProjectFile,
  type FileTreeEntry,
  type ProjectStatus,
} from "@/lib/project";
import { useActivityStore, type FileNavigationRequest } from "@/stores/activity-store";

export type ReviewViewMode = "review" | "files";

/**
 * How a load of the project treats what is shown: opening the drawer or changing its root loads it afresh,
 * with "Loading project" in place of the body; Refresh loads it again while the project stays on screen, so
 * the file shown keeps its place when it is the one selected after the load.
 */
export type ProjectLoad = "afresh" | "again";

/**
 * The texts the viewer shows, with `key` naming the mode and the file they were loaded for; for a binary file
 * its sizes, shown in their place.
 */
interface LoadedTexts {
  key: string | null;
  oldText: string;
  newText: string;
  binary: BinarySizes | null;
}

const NO_TEXTS: LoadedTexts = { key: null, oldText: "", newText: "", binary: null };

/** The file a load selects for preview: a file at the top of the project, else the tree's first file. */
function defaultPreviewPath(entries: FileTreeEntry[]): string | null {
  const files = entries.filter((entry) => !entry.isDir);
  return (files.find((file) => !file.path.includes("/")) ?? files[0])?.path ?? null;
}

/**
 * What the review drawer shows for the active root: the project's status and tree, the two selections, and
 * the texts of the selected file. Loads run while the drawer is open; an answer that is no longer the
 * newest one for its inputs is dropped.
 */
export function useReviewState(isOpen: boolean, rootPath: string | undefined, openDrawer: () => void) {
  const [chosenMode, setChosenMode] = useState<ReviewViewMode>("review");
  const [status, setStatus] = useState<ProjectStatus | null>(null);
  const [entries, setEntries] = useState<FileTreeEntry[]>([]);
  const [selectedChange, setSelectedChange] = useState<string | null>(null);
  const [selectedPreview, setSelectedPreview] = useState<string | null>(null);
  const [texts, setTexts] = useState(NO_TEXTS);
  const [filter, setFilter] = useState("");
  const [projectLoad, setProjectLoad] = useState<ProjectLoad | null>(null);
  const [isFileLoading, setFileLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [fileError, setFileError] = useState<string | null>(null);

  const pendingRequest = useRef<FileNavigationRequest | null>(null);
  const handledRequestId = useRef<string | null>(null);
  const latestLoad = useRef(0);
  const request = useActivityStore((state) => state.fileNavigationRequest);
  const clearFileNavigationRequest = useActivityStore((state) => state.clearFileNavigationRequest);
  const acknowledgeRunCompletion = useActivityStore((state) => state.acknowledgeRunCompletion);

  const showNothing = useCallback(() => {
    setStatus(null);
    setEntries([]);
    setSelectedChange(null);
    setSelectedPreview(null);
    setTexts(NO_TEXTS);
  }, []);

  const loadProject = useCallback(async (how: ProjectLoad) => {
    const load = ++latestLoad.current;
    if (!rootPath) {
      showNothing();
      setError(null);
      setProjectLoad(null);
      return;
    }
    setProjectLoad(how);
    setError(null);
    // A request for another folder waits for a load of that folder.
    const request = pendingRequest.current?.rootPath === rootPath ? pendingRequest.current : null;
    try {
      const [nextStatus, nextEntries] = await Promise.all([getProjectStatus(rootPath), getProjectFileTree(rootPath)]);
      if (load !== latestLoad.current) return;
      setStatus(nextStatus);
      setEntries(nextEntries);
      setSelectedChange(nextStatus.files[0]?.path ?? null);
      // The tree stops at a fixed number of entries, so a requested file is shown whether it is listed or not.
      setSelectedPreview(request ? request.relativePath : defaultPreviewPath(nextEntries));
      if (how === "afresh") setTexts(NO_TEXTS);
      setChosenMode(request || !nextStatus.isGitRepo ? "files" : "review");
      if (request) {
        setFilter(request.relativePath);
        clearFileNavigationRequest(request.id);
        if (pendingRequest.current?.id === request.id) pendingRequest.current = null;
      }
    } catch (failure) {
      if (load !== latestLoad.current) return;
      showNothing();
      setError(failureMessage(failure, "Failed to load project"));
    }
    setProjectLoad(null);
  }, [rootPath, showNothing, clearFileNavigationRequest]);

  // Declared before the load below, so that a request arriving with a change of root is pending when that
  // load starts.
  useEffect(() => {
    if (!request || handledRequestId.current === request.id) return;
    handledRequestId.current = request.id;
    pendingRequest.current = request;
    openDrawer();
    setChosenMode("files");
    setSelectedPreview(request.relativePath);
    setFilter(request.relativePath);
  }, [request, openDrawer]);

  useEffect(() => {
    if (isOpen) void loadProject("afresh");
  }, [isOpen, loadProject]);

  const mode: ReviewViewMode = status?.isGitRepo ? chosenMode : "files";
  const selectedPath = mode === "review" ? selectedChange : selectedPreview;

  useEffect(() => {
    if (!isOpen || !rootPath || !status || selectedPath === null) {
      setTexts(NO_TEXTS);
      setFileLoading(false);
      return;
    }
    let isCurrent = true;
    setFileLoading(true);
    setFileError(null);
    const oldPath = status.files.find((change) => change.path === selectedPath)?.oldPath ?? null;
    const key = `${mode}:${selectedPath}`;
    const answer: Promise<LoadedTexts> =
      mode === "review"
        ? getProjectFilePair(rootPath, selectedPath, oldPath).then((pair) => ({
            key,
            oldText: pair.oldContent,
            newText: pair.newContent,
            binary: pair.isBinary ? { oldSize: pair.oldSize, newSize: pair.newSize } : null,
          }))
        : readProjectFile(rootPath, selectedPath).then((text) => {
            if (!looksBinary(text)) return { key, oldText: "", newText: text, binary: null };
            const size = entries.find((entry) => entry.path === selectedPath)?.size ?? text.length;
            return { key, oldText: "", newText: "", binary: { size } };
          });
    answer
      .then(
        (loaded) => isCurrent && setTexts(loaded),
        (failure) => {
          if (!isCurrent) return;
          setTexts(NO_TEXTS);
          setFileError(failureMessage(failure, "Failed to load file"));
        },
      )
      .finally(() => isCurrent && setFileLoading(false));
    return () => {
      isCurrent = false;
    };
    // The tree changes with the status, in the same load, so it starts no read of its own.
  }, [isOpen, rootPath, status, entries, mode, selectedPath]);

  const selectChange = (path: string) => {
    setSelectedChange(path);
    acknowledgeRunCompletion();
  };
  const selectPreview = (path: string) => {
    setSelectedPreview(path);
    acknowledgeRunCompletion();
  };

  return {
    mode,
    status,
    entries,
    selectedChange,
    selectedPreview,
    selectedPath,
    textsKey: texts.key,
    oldText: texts.oldText,
    newText: texts.newText,
    binary: texts.binary,
    filter,
    isProjectLoading: projectLoad !== null,
    isProjectShownWhileLoading: projectLoad === "again" && status !== null,
    isFileLoading,
    error,
    fileError,
    loadProject,
    setChosenMode,
    setFilter,
    selectChange,
    selectPreview,
  };
}

export type ReviewState = ReturnType<typeof useReviewState>;
