"use client";

import dynamic from "next/dynamic";
import { BinaryFileNotice } from "@/components/code-viewer/binary-file-notice";
import { EditorUnavailable } from "@/components/code-viewer/editor-unavailable";
import { ResizablePanel } from "@/components/frame/resizable-panel";
import { useTheme } from "@/hooks/use-theme";
import { getEditorLanguage } from "@/lib/editor-language";
import { ChangedFileList, changeLabel } from "./changed-file-list";
import { PreviewFileTree } from "./preview-file-tree";
import { ReviewEditorFrame } from "./review-editor-frame";
import { ReviewFileHeader } from "./review-file-header";
import { EditorLoadingPlaceholder, ReviewEmptyState } from "./review-states";
import type { ReviewState } from "./use-review-state";

// The viewers are a chunk of their own, fetched when the drawer first shows a file.
const MonacoDiffViewer = dynamic(
  () =>
    import("@/components/code-viewer/monaco-diff-viewer").then(
      (module) => module.MonacoDiffViewer,
      () => EditorUnavailable,
    ),
  { ssr: false, loading: () => <EditorLoadingPlaceholder /> },
);

const LIST_WIDTH_KEY = "kestrow-review-sidebar-width";

interface ViewerProps {
  state: ReviewState;
  path: string;
  isEditorReady: boolean;
}

// A file that cannot be read shows its failure here, so the lists stay usable.
function ReviewViewer({ state, path, isEditorReady }: ViewerProps) {
  const { preset, monacoThemeId } = useTheme();
  let content;
  if (!isEditorReady) content = <EditorLoadingPlaceholder />;
  else if (state.fileError !== null) {
    content = <ReviewEmptyState title="Could not load project" message={state.fileError} tone="error" />;
  } else if (state.binary) {
    content = <BinaryFileNotice sizes={state.binary} />;
  } else if (state.textsKey !== null) {
    content = (
      <MonacoDiffViewer
        // Each file's diff is a viewer of its own, so a newly chosen one opens at its top and left edge, while
        // the same file's texts loaded again keep the viewer and its place. A preview keeps its editor, which
        // opens each new text at its first line.
        key={state.mode === "review" ? state.textsKey : "preview"}
        mode={state.mode === "review" ? "diff" : "preview"}
        language={getEditorLanguage(path)}
        oldContent={state.oldText}
        newContent={state.newText}
        theme={monacoThemeId}
        editorTokens={preset.editorTokens}
      />
    );
  }
  return <ReviewEditorFrame loading={state.isFileLoading}>{content}</ReviewEditorFrame>;
}

export function ReviewLayout({ state, isEditorReady }: { state: ReviewState; isEditorReady: boolean }) {
  const files = state.status?.files ?? [];
  const change = files.find((file) => file.path === state.selectedChange);
  return (
    <div className="flex h-full">
      <ResizablePanel side="left" defaultWidth={280} minWidth={220} maxWidth={520} storageKey={LIST_WIDTH_KEY}>
        <div className="h-full border-r border-border">
          <ChangedFileList files={files} selectedPath={state.selectedChange} onSelect={state.selectChange} />
        </div>
      </ResizablePanel>
      <div className="flex min-w-0 flex-1 flex-col">
        <ReviewFileHeader path={state.selectedChange} change={change} label={change ? changeLabel(change) : undefined} />
        {state.selectedChange !== null ? (
          <ReviewViewer state={state} path={state.selectedChange} isEditorReady={isEditorReady} />
        ) : (
          <ReviewEmptyState title="No changes" message="This git repository has a clean working tree." />
        )}
      </div>
    </div>
  );
}

export function FilesLayout({ state, isEditorReady }: { state: ReviewState; isEditorReady: boolean }) {
  const fileCount = state.entries.filter((entry) => !entry.isDir).length;
  return (
    <div className="flex h-full">
      <ResizablePanel side="left" defaultWidth={320} minWidth={240} maxWidth={560} storageKey={LIST_WIDTH_KEY}>
        <div className="h-full border-r border-border">
          <PreviewFileTree
            entries={state.entries}
            selectedPath={state.selectedPreview}
            filter={state.filter}
            fileCount={fileCount}
            onFilterChange={state.setFilter}
            onSelect={state.selectPreview}
          />
        </div>
      </ResizablePanel>
      <div className="flex min-w-0 flex-1 flex-col">
        <ReviewFileHeader path={state.selectedPreview} label="preview" />
        {state.selectedPreview !== null ? (
          <ReviewViewer state={state} path={state.selectedPreview} isEditorReady={isEditorReady} />
        ) : (
          <ReviewEmptyState title="No previewable files" message="This folder has no files in the preview depth." />
        )}
      </div>
    </div>
  );
}
