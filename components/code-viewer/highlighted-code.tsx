import { memo, type ReactNode } from "react";
import { highlightLine } from "@/lib/code-highlight";
import { tokenClass } from "@/lib/code-token-styles";

export interface HighlightedCodeProps {
  text: string;
  language: string;
}

// A coloured piece is a span; the uncoloured pieces between two of them are joined into one text node, as
// each node counts when thousands of lines are drawn. All are text children, so markup in a file is shown
// as written, never parsed.
function pieces(text: string, language: string): ReactNode[] {
  const nodes: ReactNode[] = [];
  let plain = "";
  highlightLine(text, language).forEach((token, index) => {
    if (token.kind === null) {
      plain += token.text;
      return;
    }
    if (plain !== "") nodes.push(plain);
    plain = "";
    nodes.push(
      <span key={index} className={tokenClass(token.kind)}>
        {token.text}
      </span>,
    );
  });
  if (plain !== "") nodes.push(plain);
  return nodes;
}

export const HighlightedCode = memo(function HighlightedCode({ text, language }: HighlightedCodeProps) {
  return <code>{pieces(text, language)}</code>;
});
