// The root layout's inline style block: the overrides that must apply before the application stylesheet has
// loaded (the bundled fonts are declared from script, see lib/bundled-fonts.ts). The shell swaps the nonce
// placeholder for a fresh nonce per page.
import { tokenRules } from "@/lib/code-token-styles";

export const STYLE_NONCE_PLACEHOLDER = "__KESTROW_STYLE_NONCE__";

// A terminal that sets the class allow-transparency keeps its own see-through viewport.
const overrides =
  ".xterm .xterm-viewport::-webkit-scrollbar{background-color:var(--terminal-background,var(--app-editor-background))}" +
  ".xterm .xterm-viewport::-webkit-scrollbar-thumb{background-color:hsl(var(--muted));border-radius:4px}" +
  ".xterm:not(.allow-transparency) .xterm-viewport{background-color:var(--terminal-background,#0a0a0a)!important}" +
  ".changes-code-viewer{will-change:transform;transform:translateZ(0);contain:strict}" +
  ".changes-code-viewer>*{contain:layout style}" +
  ".changes-code-viewer pre,.changes-code-viewer code,.changes-code-rows{" +
  'font-family:"Cascadia Code","MesloLGS NF",Menlo,Monaco,Consolas,monospace;white-space:pre;tab-size:2}' +
  // A block of rows off screen is not laid out until it scrolls near (WebKit still styles it); its
  // placeholder has the block's exact height (set on the block), so positions below it do not move when it
  // is drawn.
  ".changes-code-block{content-visibility:auto}" +
  tokenRules;

export const layoutStyles = overrides;
