// Reading what terminals print: their text without colours and cursor moves, which agent prints it, whether
// that agent has come back to its prompt, and the completion markers that scripts may print.

// ESC "[" with its parameters, intermediates and final character: colours, cursor moves, erasing.
const CONTROL_SEQUENCE = /\x1b\[[0-9;?]*[\x20-\x2f]*[\x40-\x7e]/g;

/** The text without its control sequences; other escape sequences stay. */
export function stripAnsi(text: string): string {
  return text.replace(CONTROL_SEQUENCE, "");
}

/** Every run of white space as one blank, so phrases match however the screen wrapped them. */
export function collapseWhitespace(text: string): string {
  return text.replace(/\s+/g, " ");
}

// Tried in this order; the first that matches names the agent.
const agentBanners: [string, RegExp][] = [
  ["claude", /Claude Code v|accept edits on|shift\+tab to cycle|for agents/i],
  ["opencode", /\bOpenCode\b/i],
  ["codex", /\bCodex\b|OpenAI Codex/i],
  ["gemini", /\bGemini\b/i],
  ["cursor-agent", /Cursor Agent/i],
  ["amp", /\bAmp\b/i],
  ["agy", /Antigravity|\bagy\b/i],
];

/** The agent whose banner or status line the text shows, if any. */
export function detectAgentFromOutput(text: string): string | undefined {
  const collapsed = collapseWhitespace(text);
  return agentBanners.find(([, banner]) => banner.test(collapsed))?.[0];
}

// Claude reports the time a turn took ("Baked for 12s") above its status line.
const CLAUDE_TURN_TIME = /(?:Baked|Cogitated|Thought) for \d+s/i;
const CLAUDE_STATUS_LINE = /accept edits on|shift\+tab to cycle|for agents/i;

const PROMPT_PHRASE =
  /press enter|enter to send|type your message|what would you like|anything else|how can i help|ready|esc to interrupt|ctrl\+[a-z]|shift\+tab|for agents/i;
const COMPLETION_WORD = /completed|finished|done|successfully|all set|created|updated|modified|wrote|applied|summary|token/i;

/** Whether the agent's output shows it waiting for the next prompt after finishing a turn. */
export function isAgentIdle(agentId: string | undefined, text: string): boolean {
  if (!agentId || agentId === "shell") return false;
  const collapsed = collapseWhitespace(text);
  if (agentId === "claude") return CLAUDE_TURN_TIME.test(collapsed) && CLAUDE_STATUS_LINE.test(collapsed);
  return PROMPT_PHRASE.test(collapsed) && COMPLETION_WORD.test(collapsed);
}

export interface CompletionMarker {
  sessionId: string;
  runId: string;
  exitCode: number;
}

const MARKER_WORD = "__KESTROW_ACTIVITY_DONE__";
// The marker with one line break on each side, which are hidden with it.
const MARKER = /\r?\n?__KESTROW_ACTIVITY_DONE__:([0-9a-f-]+):([0-9a-f-]+):([0-9]+)\r?\n?/g;
// What may follow the word in a marker that has not fully arrived; the last case is a whole marker that
// could still take more digits or its line break.
const MARKER_REST_SO_FAR = /^(?::[0-9a-f-]*|:[0-9a-f-]+:[0-9a-f-]*|:[0-9a-f-]+:[0-9a-f-]+:[0-9]*\r?)$/;
// Longer tails are not held back: no marker with ids of a sensible length is that long.
const LONGEST_HELD_TAIL = 256;

/** The markers in the text, and the text without them. */
export function removeCompletionMarkers(text: string): { text: string; markers: CompletionMarker[] } {
  const markers: CompletionMarker[] = [];
  const shown = text.replace(MARKER, (_match, sessionId: string, runId: string, exitCode: string) => {
    markers.push({ sessionId, runId, exitCode: Number(exitCode) });
    return "";
  });
  return { text: shown, markers };
}

// A bare line break at the end is not held back: most output ends in one, and waiting for the next read
// would delay it on screen. A marker right after it is still recognised; only that break stays shown.
function couldBecomeMarker(tail: string): boolean {
  const rest = tail.replace(/^\r?\n?/, "");
  if (rest === "") return false;
  if (rest.length <= MARKER_WORD.length) return MARKER_WORD.startsWith(rest);
  return rest.startsWith(MARKER_WORD) && MARKER_REST_SO_FAR.test(rest.slice(MARKER_WORD.length));
}

/**
 * Where the text's end starts to look like a marker that the next read may complete, or the text's length
 * when it does not. Output is cut into reads at any byte, so that piece waits for the next read.
 */
export function markerTailStart(text: string): number {
  for (let start = Math.max(0, text.length - LONGEST_HELD_TAIL); start < text.length; start++) {
    const char = text[start];
    if ((char === "\r" || char === "\n" || char === "_") && couldBecomeMarker(text.slice(start))) return start;
  }
  return text.length;
}
