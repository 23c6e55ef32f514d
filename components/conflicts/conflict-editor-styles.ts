// The conflict editor's own colours; they override the editor theme's.

function chevronMask(points: [string, string]): string {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="white" stroke-width="4">` +
    `<polyline points="${points[0]}"/><polyline points="${points[1]}"/></svg>`;
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
}

// A glyph takes its side's tone, which stands out from the editor's background in light and dark themes alike.
function glyphRule(className: string, colour: string, points: [string, string]): string {
  const mask = chevronMask(points);
  return `
.monaco-editor .${className} {
  width: 14px !important; height: 14px !important; margin-left: 2px; cursor: pointer;
  background-color: ${colour}; transition: transform 0.1s;
  -webkit-mask: ${mask} center / contain no-repeat; mask: ${mask} center / contain no-repeat;
}
.monaco-editor .${className}:hover { transform: scale(1.25); }`;
}

export const conflictEditorStyles = `
.monaco-editor .git-diff-deleted { background-color: rgba(239, 68, 68, 0.15) !important; }
.monaco-editor .git-diff-inserted { background-color: rgba(34, 197, 94, 0.15) !important; }
.monaco-editor .conflict-marker-ours { background-color: rgba(239, 68, 68, 0.2) !important; border-top: 1px solid rgba(239, 68, 68, 0.4) !important; }
.monaco-editor .conflict-marker-theirs { background-color: rgba(34, 197, 94, 0.2) !important; border-bottom: 1px solid rgba(34, 197, 94, 0.4) !important; }
.monaco-editor .conflict-marker-separator { background-color: rgba(107, 114, 128, 0.2) !important; border-top: 1px solid rgba(107, 114, 128, 0.3) !important; border-bottom: 1px solid rgba(107, 114, 128, 0.3) !important; }
.monaco-editor .conflict-base { background-color: rgba(107, 114, 128, 0.12) !important; }
.monaco-editor .conflict-marker-stray { background-color: rgba(239, 68, 68, 0.35) !important; }
${glyphRule("git-accept-ours-glyph", "var(--tone-sky)", ["6 18 12 12 6 6", "13 18 19 12 13 6"])}
${glyphRule("git-accept-theirs-glyph", "var(--tone-amber)", ["18 18 12 12 18 6", "11 18 5 12 11 6"])}
`;
