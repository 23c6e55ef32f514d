import type { ReactNode } from "react";
import { highlightLine } from "@/lib/code-highlight";
import { tokenClass } from "@/lib/code-token-styles";

/**
 * A line's coloured pieces: each coloured piece is a span, and the uncoloured pieces between two of them are
 * joined into one text node, as each node counts when thousands of lines are drawn. All are text children,
 * so markup in a file is shown as written, never parsed. An empty line has no pieces.
 */
export function highlightedPieces(text: string, language: string): ReactNode[] {
  const nodes: ReactNode[] = [];
  if (text === "") return nodes;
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
