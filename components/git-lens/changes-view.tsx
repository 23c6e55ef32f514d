import { FileText } from "lucide-react";
import { BinaryFileNotice, type BinarySizes } from "@/components/code-viewer/binary-file-notice";
import { CodeViewer } from "@/components/code-viewer/code-viewer";
import { ChangeCounts, statusTone } from "@/components/review/change-counts";
import { cn } from "@/lib/cn";
import { getEditorLanguage } from "@/lib/editor-language";
import { pathBasename, pathDirname } from "@/lib/paths";
import type { FileChange, ProjectStatus } from "@/lib/project";
import type { EditorTokens } from "@/lib/theme/presets";
import { GitLensEmptyState } from "./git-lens-empty-state";
import { fileBadge, statusLetter } from "./git-lens-model";

interface ChangesViewProps {
  status: ProjectStatus | null;
  selectedPath: string | null;
  onSelect: (path: string) => void;
  /** Names the file the two contents were read for; null while none are. */
  textsKey: string | null;
  oldContent: string;
  newContent: string;
  /** The sizes of a binary file, shown in place of its diff; null for text. */
  binary: BinarySizes | null;
  isLoadingFile: boolean;
  editorTokens: EditorTokens;
}

function FileRow({ file, isSelected, onSelect }: { file: FileChange; isSelected: boolean; onSelect: () => void }) {
  return (
    <button
      type="button"
      onClick={onSelect}
      className={cn("flex w-full items-center gap-2 px-3 py-2 text-left text-xs hover:bg-accent/40", isSelected && "bg-accent")}
    >
      <span className={cn("w-4 shrink-0 font-mono font-bold", statusTone(file.status))}>
        {statusLetter(file)}
      </span>
      <span className="min-w-0 flex-1">
        <span className="block truncate font-bold">{pathBasename(file.path)}</span>
        <span className="block truncate text-muted-foreground">
          {file.oldPath ? `${file.oldPath} -> ${file.path}` : pathDirname(file.path)}
        </span>
      </span>
      <ChangeCounts change={file} />
    </button>
  );
}

export function ChangesView(props: ChangesViewProps) {
  const { status, selectedPath } = props;
  if (!status || status.files.length === 0) {
    return <GitLensEmptyState title="Working tree clean" message="No changed files in this project." />;
  }
  const selected = status.files.find((file) => file.path === selectedPath) ?? null;
  return (
    <div className="flex h-full min-h-0">
      <div className="w-80 shrink-0 overflow-y-auto border-r">
        {status.files.map((file) => (
          <FileRow key={file.path} file={file} isSelected={file.path === selectedPath} onSelect={() => props.onSelect(file.path)} />
        ))}
      </div>
      <div className="flex min-w-0 flex-1 flex-col">
        <div className="flex items-center gap-2 border-b px-3 py-2 text-xs">
          <FileText size={14} className="shrink-0 text-muted-foreground" />
          <span className="min-w-0 truncate font-mono">{selectedPath}</span>
          {selected && <span className="rounded border px-1.5 text-[10px] text-muted-foreground">{fileBadge(selected)}</span>}
        </div>
        {selectedPath !== null && (
          <div className="relative min-h-0 flex-1">
            {props.binary ? (
              <BinaryFileNotice sizes={props.binary} />
            ) : (
              <CodeViewer
                // Each file's diff is a viewer of its own, so a newly chosen one opens at its top and left edge,
                // while the same file's contents read again keep the viewer and its place.
                key={props.textsKey ?? ""}
                mode="diff"
                language={getEditorLanguage(selectedPath)}
                oldContent={props.oldContent}
                newContent={props.newContent}
                editorTokens={props.editorTokens}
              />
            )}
            {props.isLoadingFile && (
              <span className="absolute right-3 top-2 rounded bg-popover px-2 py-0.5 text-[10px] text-muted-foreground">
                Loading diff...
              </span>
            )}
          </div>
        )}
      </div>
    </div>
  );
}
