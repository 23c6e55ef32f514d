"use client";

import "@/components/monaco/monaco-setup";
import "monaco-editor/features/codelens/register";
import "monaco-editor/features/folding/register";
import Editor, { type OnMount } from "@monaco-editor/react";
import { ArrowLeftRight, Check, GitPullRequest, ShieldAlert, X } from "lucide-react";
import type * as Monaco from "monaco-editor";
import { useEffect, useRef, useState, type ReactNode } from "react";
import {
  blockAnchor,
  blockEdit,
  chosenLines,
  countUnresolved,
  findAnchoredBlock,
  locateBlockInSide,
  scanConflicts,
  unresolvedCount,
  withoutBom,
  type BlockAnchor,
  type BlockChoice,
  type ConflictBlock,
  type ConflictScan,
} from "@/lib/conflict-blocks";
import { cn } from "@/lib/cn";
import type { ConflictSides } from "@/lib/conflict-sides";
import { registerMonacoThemes } from "@/lib/theme/monaco";
import { solidFill, toneChip, toneText } from "@/lib/theme/tones";
import { conflictEditorStyles } from "./conflict-editor-styles";
import { resultDecorations, sideDecorations } from "./conflict-decorations";

type CodeEditor = Monaco.editor.IStandaloneCodeEditor;
type MonacoNamespace = typeof Monaco;

interface ConflictEditorProps {
  filePath: string;
  language: string;
  ours: string | null;
  theirs: string | null;
  merged: string;
  /** What stage 2 and 3 hold in the operation in progress, named on every pane, button and lens. */
  sides: ConflictSides;
  theme: string;
  onSave: (text: string) => void;
  onCancel: () => void;
}

interface Panes {
  ours: CodeEditor | null;
  result: CodeEditor | null;
  theirs: CodeEditor | null;
  monaco: MonacoNamespace | null;
}

const ACCEPT_COMMAND = "conflict-resolver.accept";
const EDIT_SOURCE = "conflict-resolver";

function conflictPaneOptions(readOnly: boolean): Monaco.editor.IStandaloneEditorConstructionOptions {
  return {
    readOnly,
    codeLens: true,
    scrollBeyondLastLine: false,
    minimap: { enabled: false },
    glyphMargin: readOnly,
    folding: true,
    lineDecorationsWidth: 8,
    lineNumbersMinChars: 4,
    automaticLayout: true,
    scrollbar: { vertical: "auto", horizontal: "auto", useShadows: false, verticalScrollbarSize: 10, horizontalScrollbarSize: 10 },
    smoothScrolling: true,
    cursorBlinking: "smooth",
    cursorSmoothCaretAnimation: "on",
    mouseWheelScrollSensitivity: 1,
    fastScrollSensitivity: 5,
  };
}

/** Replaces one block of the result in a single undoable edit that moves markers along. */
function acceptBlock(monaco: MonacoNamespace, result: CodeEditor, block: ConflictBlock, choice: BlockChoice) {
  const model = result.getModel();
  if (!model) return;
  const edit = blockEdit(model.getLinesContent(), block, chosenLines(block, choice));
  const range = new monaco.Range(edit.startLine, edit.startColumn, edit.endLine, edit.endColumn);
  result.pushUndoStop();
  result.executeEdits(EDIT_SOURCE, [{ range, text: edit.text, forceMoveMarkers: true }]);
  result.pushUndoStop();
}

/**
 * Scans the result on every change and keeps the decorations, code lenses, glyph clicks and the three panes'
 * scrolling in step with it. Everything it registers is released when the panes or the texts change.
 */
function useConflictWiring(
  panes: Panes,
  language: string,
  ours: string | null,
  theirs: string | null,
  sides: ConflictSides,
  onCount: (count: number) => void,
) {
  const countRef = useRef(onCount);
  countRef.current = onCount;
  useEffect(() => {
    const { monaco, result } = panes;
    const model = result?.getModel();
    if (!monaco || !result || !model) return;
    const stages = { ours, theirs };
    const disposables: Monaco.IDisposable[] = [];
    const collections = [result, panes.ours, panes.theirs].map((pane) => pane?.createDecorationsCollection() ?? null);
    let scan: ConflictScan = { blocks: [], strayMarkers: [] };

    const rescan = () => {
      scan = scanConflicts(model.getLinesContent(), stages);
      countRef.current(unresolvedCount(scan));
      collections[0]?.set(resultDecorations(monaco, scan));
      collections[1]?.set(sideDecorations(monaco, scan, ours, "ours", sides.ours));
      collections[2]?.set(sideDecorations(monaco, scan, theirs, "theirs", sides.theirs));
    };
    rescan();
    disposables.push(result.onDidChangeModelContent(rescan));

    disposables.push(
      monaco.editor.registerCommand(ACCEPT_COMMAND, (_accessor, anchor: BlockAnchor, choice: BlockChoice) => {
        const block = findAnchoredBlock(scan.blocks, model.getLineCount(), anchor);
        if (block) acceptBlock(monaco, result, block, choice);
      }),
      monaco.languages.registerCodeLensProvider(language, {
        provideCodeLenses: (lensModel) => {
          const lenses =
            lensModel !== model
              ? []
              : scanConflicts(model.getLinesContent(), stages).blocks.flatMap((block) =>
                  (
                    [
                      ["ours", `Accept ${sides.ours.short}`],
                      ["theirs", `Accept ${sides.theirs.short}`],
                      ["both", "Accept Both"],
                    ] as const
                  ).map(([choice, title]) => ({
                    id: `accept-${choice}-${block.startLine}`,
                    range: new monaco.Range(block.startLine, 1, block.startLine, 1),
                    command: { id: ACCEPT_COMMAND, title, arguments: [blockAnchor(block, model.getLineCount()), choice] },
                  })),
                );
          return { lenses, dispose: () => {} };
        },
      }),
    );

    for (const side of ["ours", "theirs"] as const) {
      const pane = panes[side];
      const text = stages[side];
      if (!pane) continue;
      disposables.push(
        pane.onMouseDown((event) => {
          if (event.target.type !== monaco.editor.MouseTargetType.GUTTER_GLYPH_MARGIN) return;
          const line = event.target.position?.lineNumber;
          const block = scan.blocks.find((each) => locateBlockInSide(text, each, side) === line);
          if (block) acceptBlock(monaco, result, block, side);
        }),
      );
    }

    const all = [panes.ours, result, panes.theirs].filter((pane): pane is CodeEditor => pane !== null);
    if (all.length === 3) {
      let isCopying = false;
      for (const source of all) {
        disposables.push(
          source.onDidScrollChange((event) => {
            if (isCopying || (!event.scrollTopChanged && !event.scrollLeftChanged)) return;
            isCopying = true;
            for (const other of all) {
              if (other === source) continue;
              if (other.getScrollTop() !== event.scrollTop) other.setScrollTop(event.scrollTop);
              if (other.getScrollLeft() !== event.scrollLeft) other.setScrollLeft(event.scrollLeft);
            }
            isCopying = false;
          }),
        );
      }
    }

    return () => {
      for (const disposable of disposables) disposable.dispose();
      for (const collection of collections) collection?.clear();
    };
  }, [panes, language, ours, theirs, sides]);
}

function PaneHeading({ icon, title, className, children }: { icon: ReactNode; title: string; className: string; children?: ReactNode }) {
  return (
    <div className={cn("flex items-center gap-2 border-b px-3 py-2 text-xs font-semibold", className)}>
      {icon}
      {title}
      {children}
    </div>
  );
}

/** Ours on the left, the editable result in the middle, theirs on the right. */
export default function ConflictEditor({ filePath, language, ours, theirs, merged, sides, theme, onSave, onCancel }: ConflictEditorProps) {
  const [panes, setPanes] = useState<Panes>({ ours: null, result: null, theirs: null, monaco: null });
  const [remaining, setRemaining] = useState(() => countUnresolved(merged));
  useConflictWiring(panes, language, ours, theirs, sides, setRemaining);

  const mountPane =
    (pane: "ours" | "result" | "theirs"): OnMount =>
    (editor, monaco) => {
      registerMonacoThemes(monaco, theme);
      setPanes((current) => ({ ...current, [pane]: editor, monaco }));
    };

  const acceptAll = (side: string | null) => {
    const model = panes.result?.getModel();
    if (!panes.result || !model || !side) return;
    panes.result.pushUndoStop();
    panes.result.executeEdits(EDIT_SOURCE, [{ range: model.getFullModelRange(), text: withoutBom(side), forceMoveMarkers: true }]);
    panes.result.pushUndoStop();
  };

  const save = () => {
    const model = panes.result?.getModel();
    if (!model || !panes.monaco) return;
    // The text as the file had it: its own line endings and its byte-order mark.
    onSave(model.getValue(panes.monaco.editor.EndOfLinePreference.TextDefined, true));
  };

  const isResolved = remaining === 0;
  return (
    <div className="flex h-full flex-col">
      <style>{conflictEditorStyles}</style>
      <div className="flex items-center gap-3 border-b px-4 py-3">
        <div
          className={cn(
            "flex size-9 shrink-0 items-center justify-center rounded-lg",
            isResolved ? toneChip.emerald : toneChip.amber,
          )}
        >
          {isResolved ? <Check size={18} className="animate-pulse" /> : <ShieldAlert size={18} />}
        </div>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2 text-sm font-semibold">
            Resolving Conflicts in
            <span className="truncate rounded border bg-background px-1.5 py-0.5 font-mono text-xs">{filePath}</span>
            {isResolved && <span className={cn("animate-bounce rounded px-1.5 text-xs", toneChip.emerald)}>Resolved</span>}
          </div>
          <p className="text-xs text-muted-foreground">
            {isResolved
              ? "All conflicts in this file have been resolved."
              : `Accept versions or manually edit the middle Result pane to resolve conflicts (${remaining} remaining).`}
          </p>
        </div>
        <button type="button" disabled={!ours} onClick={() => acceptAll(ours)} className="rounded border px-2.5 py-1 text-xs hover:bg-accent disabled:opacity-50">
          Accept {sides.ours.short} (All)
        </button>
        <button type="button" disabled={!theirs} onClick={() => acceptAll(theirs)} className="rounded border px-2.5 py-1 text-xs hover:bg-accent disabled:opacity-50">
          Accept {sides.theirs.short} (All)
        </button>
        <div className="h-6 w-px bg-border" />
        <button type="button" onClick={onCancel} className="flex items-center gap-1 rounded border px-2.5 py-1 text-xs hover:bg-accent">
          <X size={14} />
          Cancel
        </button>
        <button
          type="button"
          disabled={!isResolved}
          onClick={save}
          className={cn("flex items-center gap-1 rounded px-2.5 py-1 text-xs disabled:opacity-50", solidFill.emerald)}
        >
          <Check size={14} />
          Save & Resolve
        </button>
      </div>
      <div className="grid min-h-0 flex-1 grid-cols-3">
        <div className="flex min-h-0 flex-col border-r">
          <PaneHeading icon={<GitPullRequest size={14} />} title={sides.ours.pane} className={toneText.sky} />
          <div className="relative min-h-0 flex-1" data-testid="conflict-pane-ours">
            <Editor value={ours ?? "// No changes"} language={language} theme={theme} options={conflictPaneOptions(true)} onMount={mountPane("ours")} />
          </div>
        </div>
        <div className="flex min-h-0 flex-col border-x border-emerald-500/40">
          <PaneHeading icon={<ArrowLeftRight size={14} />} title="Result (Merged File)" className={toneText.emerald}>
            <span className="rounded border border-emerald-500/40 px-1.5 text-[10px]">Editable</span>
          </PaneHeading>
          <div className="relative min-h-0 flex-1" data-testid="conflict-pane-result">
            <Editor defaultValue={merged} language={language} theme={theme} options={conflictPaneOptions(false)} onMount={mountPane("result")} />
          </div>
        </div>
        <div className="flex min-h-0 flex-col">
          <PaneHeading icon={<GitPullRequest size={14} className="rotate-180" />} title={sides.theirs.pane} className={toneText.amber} />
          <div className="relative min-h-0 flex-1" data-testid="conflict-pane-theirs">
            <Editor value={theirs ?? "// No changes"} language={language} theme={theme} options={conflictPaneOptions(true)} onMount={mountPane("theirs")} />
          </div>
        </div>
      </div>
    </div>
  );
}
