import { memo } from "react";
import { highlightLine } from "@/lib/code-highlight";
import { tokenClass } from "@/lib/code-token-styles";

export interface HighlightedCodeProps {
  text: string;
  language: string;
}

// The pieces are text children of spans, so markup in a file is shown as written, never parsed. A piece
// without a kind is a bare text node.
export const HighlightedCode = memo(function HighlightedCode({ text, language }: HighlightedCodeProps) {
  return (
    <code>
      {highlightLine(text, language).map((token, index) =>
        token.kind === null ? (
          token.text
        ) : (
          <span key={index} className={tokenClass(token.kind)}>
            {token.text}
          </span>
        ),
      )}
    </code>
  );
});
