"use client";

// The code editor from the application's own scripts, set up once per page as a side effect of the first
// import. Only editor chunks import this module, so the main page never carries the editor. The page's
// policy admits no outside origin: the editor's worker is built from the app's bundle, and the loader is
// handed this copy so it never fetches one.
import { loader } from "@monaco-editor/react";
import * as monaco from "monaco-editor/editor/editor.api";
// The editor's own keys (cursor movement, selection, typing) are a contribution of their own.
import "monaco-editor/editor/browser/coreCommands";
import "monaco-editor/features/clipboard/register";
import "monaco-editor/features/contextmenu/register";
import "monaco-editor/features/find/register";
import { jsonDefaults } from "monaco-editor/languages/features/json/register";
// The tokenizers for the languages the viewers name; each loads its grammar on first use.
import "monaco-editor/languages/definitions/cpp/register";
import "monaco-editor/languages/definitions/csharp/register";
import "monaco-editor/languages/definitions/css/register";
import "monaco-editor/languages/definitions/go/register";
import "monaco-editor/languages/definitions/html/register";
import "monaco-editor/languages/definitions/ini/register";
import "monaco-editor/languages/definitions/java/register";
import "monaco-editor/languages/definitions/javascript/register";
import "monaco-editor/languages/definitions/kotlin/register";
import "monaco-editor/languages/definitions/markdown/register";
import "monaco-editor/languages/definitions/php/register";
import "monaco-editor/languages/definitions/python/register";
import "monaco-editor/languages/definitions/ruby/register";
import "monaco-editor/languages/definitions/rust/register";
import "monaco-editor/languages/definitions/scss/register";
import "monaco-editor/languages/definitions/shell/register";
import "monaco-editor/languages/definitions/sql/register";
import "monaco-editor/languages/definitions/typescript/register";
import "monaco-editor/languages/definitions/xml/register";
import "monaco-editor/languages/definitions/yaml/register";

self.MonacoEnvironment = {
  getWorker: () =>
    new Worker(new URL("monaco-editor/editor/editor.worker", import.meta.url), { type: "module", name: "editor" }),
};

// JSON keeps its colours, which need no worker; the features that would start the JSON worker stay off.
jsonDefaults.setDiagnosticsOptions({ validate: false });
jsonDefaults.setModeConfiguration({
  documentFormattingEdits: false,
  documentRangeFormattingEdits: false,
  completionItems: false,
  hovers: false,
  documentSymbols: false,
  tokens: true,
  colors: false,
  foldingRanges: false,
  diagnostics: false,
  selectionRanges: false,
});

loader.config({ monaco });
