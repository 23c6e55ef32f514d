import { memo } from "react";
import { highlightLine } from "@/lib/code-highlight";
import type { EditorTokens } from "@/lib/theme/presets";

export interface HighlightedCodeProps {
  text: string;
  language: string;
  editorTokens: EditorTokens;
}

// The pieces are text children of spans, so markup in a file is shown as written, never parsed.
export const HighlightedCode = memo(function HighlightedCode({ text, language, editorTokens }: HighlightedCodeProps) {
  return (
    <code>
      {highlightLine(text, language).map((token, index) =>
        token.kind === null ? (
          <span key={index}>{token.text}</span>
        ) : (
          <span
            key={index}
            style={{ color: editorTokens[token.kind], fontStyle: token.kind === "comment" ? "italic" : undefined }}
          >
            {token.text}
          </span>
        ),
      )}
    </code>
  );
});
