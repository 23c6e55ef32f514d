"use client";

import { ChevronRight, CircleCheck, FileCodeCorner, GitBranch, GitMerge, LoaderCircle, TriangleAlert } from "lucide-react";
import { ModalDialog } from "@/components/frame/modal-dialog";
import { useCallback, useEffect, useRef, useState } from "react";
import { useFocusTrap } from "@/hooks/use-focus-trap";
import { conflictSides, type ConflictSides } from "@/lib/conflict-sides";
import { getEditorLanguage } from "@/lib/editor-language";
import { failureMessage } from "@/lib/failure-message";
import {
  acceptConflictVersion,
  commitMerge,
  getConflictFileStages,
  getConflictOperation,
  getConflictedFiles,
  resolveConflictFile,
  type ConflictOperation,
  type FileStages,
} from "@/lib/git";
import { pathBasename } from "@/lib/paths";
import { solidFill, toneChip, toneText } from "@/lib/theme/tones";
import { ConflictEditorLoader } from "./conflict-editor-loader";

interface ConflictResolverDialogProps {
  activeProjectPath: string;
  monacoThemeId: string;
  onClose: () => void;
  onMergeComplete: () => void;
}

/** The full-window editor of one file, which holds the focus while it stands in for the dialog. */
function EditorLayer({ children }: { children: React.ReactNode }) {
  const layer = useRef<HTMLDivElement>(null);
  useFocusTrap(layer, true);
  return (
    <div ref={layer} className="fixed inset-0 z-[530] flex flex-col bg-background">
      {children}
    </div>
  );
}

function FileButton({ label, title, disabled, onClick }: { label: React.ReactNode; title?: string; disabled?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      title={title}
      disabled={disabled}
      onClick={onClick}
      className="flex items-center gap-1 rounded border px-2 py-1 text-xs hover:bg-accent disabled:opacity-50"
    >
      {label}
    </button>
  );
}

/** A file the editor cannot settle: its bytes are not UTF-8 text, so only a side can be taken whole. */
type UneditableFormat = Exclude<FileStages["format"], "text">;

function uneditableNotice(format: UneditableFormat, sides: ConflictSides): string {
  const what = format === "binary" ? "Binary file" : "Not UTF-8 text, which the editor would change";
  return `${what}: keep one side whole with ${sides.ours.short} or ${sides.theirs.short}.`;
}

/** The conflicted files of a stopped merge: each settled whole or in the editor, then the merge committed. */
export function ConflictResolverDialog({ activeProjectPath, monacoThemeId, onClose, onMergeComplete }: ConflictResolverDialogProps) {
  const [files, setFiles] = useState<string[]>([]);
  const [initialFiles, setInitialFiles] = useState<string[]>([]);
  const [isLoading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [selectedFile, setSelectedFile] = useState<string | null>(null);
  const [stages, setStages] = useState<FileStages | null>(null);
  const [isLoadingStages, setLoadingStages] = useState(false);
  const [isCommitting, setCommitting] = useState(false);
  const [operation, setOperation] = useState<ConflictOperation>("none");
  const [uneditable, setUneditable] = useState<ReadonlyMap<string, UneditableFormat>>(new Map());
  const sides = conflictSides(operation);

  // The operation is read with the list, so no side is ever shown under another's name; when it cannot be
  // read the sides keep a merge's names.
  const loadConflicts = useCallback(
    async (isInitial: boolean) => {
      setError(null);
      try {
        const [conflicted, stopped] = await Promise.all([
          getConflictedFiles(activeProjectPath),
          getConflictOperation(activeProjectPath).catch((): ConflictOperation => "none"),
        ]);
        setFiles(conflicted);
        setOperation(stopped);
        if (isInitial) setInitialFiles(conflicted);
      } catch (failure) {
        setError(failureMessage(failure, "Failed to retrieve conflicted files."));
      } finally {
        setLoading(false);
      }
    },
    [activeProjectPath],
  );

  useEffect(() => {
    void loadConflicts(true);
  }, [loadConflicts]);

  const acceptSide = async (file: string, stage: 2 | 3) => {
    setError(null);
    setLoading(true);
    try {
      await acceptConflictVersion(activeProjectPath, file, stage);
      await loadConflicts(false);
    } catch (failure) {
      setError(failureMessage(failure, "Failed to accept version."));
      setLoading(false);
    }
  };

  const openEditor = async (file: string) => {
    setError(null);
    setLoadingStages(true);
    setSelectedFile(file);
    try {
      const loaded = await getConflictFileStages(activeProjectPath, file);
      const { format } = loaded;
      if (format === "text") setStages(loaded);
      else {
        setSelectedFile(null);
        setUneditable((formats) => new Map(formats).set(file, format));
      }
    } catch (failure) {
      setError(failureMessage(failure, "Failed to load conflict stages."));
      setSelectedFile(null);
      setStages(null);
    } finally {
      setLoadingStages(false);
    }
  };

  const closeEditor = () => {
    setSelectedFile(null);
    setStages(null);
  };

  const saveResolution = async (text: string) => {
    if (selectedFile === null) return;
    setError(null);
    setLoading(true);
    try {
      await resolveConflictFile(activeProjectPath, selectedFile, text);
      closeEditor();
      await loadConflicts(false);
    } catch (failure) {
      setError(failureMessage(failure, "Failed to save conflict resolution."));
      setLoading(false);
    }
  };

  const completeMerge = async () => {
    setError(null);
    setCommitting(true);
    try {
      const result = await commitMerge(activeProjectPath);
      if (result.success) {
        onMergeComplete();
        onClose();
      } else {
        setError(result.stderr || "Failed to complete merge commit.");
      }
    } catch (failure) {
      setError(failureMessage(failure, "Failed to commit merge."));
    } finally {
      setCommitting(false);
    }
  };

  if (selectedFile !== null && stages !== null) {
    return (
      <EditorLayer>
        <ConflictEditorLoader
          filePath={selectedFile}
          language={getEditorLanguage(selectedFile)}
          ours={stages.ours}
          theirs={stages.theirs}
          merged={stages.merged}
          sides={sides}
          theme={monacoThemeId}
          onSave={(text) => void saveResolution(text)}
          onCancel={closeEditor}
        />
      </EditorLayer>
    );
  }

  const resolvedFiles = initialFiles.filter((file) => !files.includes(file));
  const isBusy = isLoading || isLoadingStages;
  return (
    <ModalDialog
      title="Resolve Merge Conflicts"
      subtitle={<p className="text-xs text-muted-foreground">Resolve all conflicted files before completing the merge.</p>}
      icon={
        <div className={`flex size-9 shrink-0 items-center justify-center rounded-lg ${toneChip.amber}`}>
          <GitMerge size={18} />
        </div>
      }
      closeLabel="Close merge conflict dialog"
      onClose={onClose}
      layerClassName="z-[510]"
      dimClassName="bg-black/60"
      widthClassName="flex max-h-[80vh] max-w-2xl flex-col rounded-xl border-amber-500/50 bg-popover"
    >
      {error && (
        <div role="alert" className={`flex items-center gap-2 border-b px-4 py-2 text-xs ${toneChip.red}`}>
          <TriangleAlert size={14} className="shrink-0" />
          {error}
        </div>
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {isBusy ? (
          <div className="flex items-center justify-center gap-2 py-10 text-sm text-muted-foreground">
            <LoaderCircle size={16} className="animate-spin" />
            Scanning repository state...
          </div>
        ) : files.length > 0 ? (
          <>
            <h3 className="mb-2 text-xs font-semibold text-muted-foreground">Conflicted Files ({files.length})</h3>
            <ul className="flex flex-col gap-2">
              {files.map((file) => {
                const format = uneditable.get(file);
                return (
                  <li key={file} data-testid="conflicted-file" className="flex items-center gap-3 rounded-lg border p-2">
                    <FileCodeCorner size={16} className={`shrink-0 ${toneText.amber}`} />
                    <div className="min-w-0 flex-1">
                      <div className="truncate text-sm font-medium">{pathBasename(file)}</div>
                      <div className="truncate text-xs text-muted-foreground">{file}</div>
                      {format && <div className={`text-xs ${toneText.amber}`}>{uneditableNotice(format, sides)}</div>}
                    </div>
                    <FileButton label={sides.ours.short} title={sides.ours.accept} onClick={() => void acceptSide(file, 2)} />
                    <FileButton label={sides.theirs.short} title={sides.theirs.accept} onClick={() => void acceptSide(file, 3)} />
                    <FileButton
                      label={<>Resolve<ChevronRight size={12} /></>}
                      disabled={format !== undefined}
                      onClick={() => void openEditor(file)}
                    />
                  </li>
                );
              })}
            </ul>
          </>
        ) : (
          <div className="flex flex-col items-center gap-2 py-8 text-center">
            <CircleCheck size={28} className={toneText.emerald} />
            <div className="font-semibold">All Conflicts Resolved</div>
            <p className="max-w-sm text-xs text-muted-foreground">
              Every file has been successfully resolved and staged. You can now commit and finish the merge.
            </p>
          </div>
        )}
        {!isBusy && resolvedFiles.length > 0 && (
          <ul className="mt-4 flex flex-col gap-1">
            {resolvedFiles.map((file) => (
              <li key={file} className="flex items-center gap-2 text-xs text-muted-foreground">
                <span className="min-w-0 flex-1 truncate line-through">{file}</span>
                <span className={toneText.emerald}>Resolved</span>
              </li>
            ))}
          </ul>
        )}
      </div>
      <div className="flex justify-end gap-2 border-t p-4">
        <button type="button" onClick={onClose} className="rounded border px-3 py-1.5 text-sm hover:bg-accent">
          Close
        </button>
        <button
          type="button"
          // Until the scan has answered, whether a conflicted file remains is not known.
          disabled={isBusy || files.length > 0 || isCommitting}
          onClick={() => void completeMerge()}
          className={`flex items-center gap-2 rounded px-3 py-1.5 text-sm disabled:opacity-50 ${solidFill.emerald}`}
        >
          {isCommitting ? <LoaderCircle size={14} className="animate-spin" /> : <GitBranch size={14} />}
          Complete Merge
        </button>
      </div>
    </ModalDialog>
  );
}
