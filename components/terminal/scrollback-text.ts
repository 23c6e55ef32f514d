// What a terminal's text becomes in its session record, and what the record gives back after a restart: the
// cleaned text, the prompt the user gave an agent, the title it earns, and the command that resumes the agent.
import type { Terminal } from "@xterm/xterm";
import { agentLabelOf, getAgentDefinition, SHELL_AGENT_ID } from "@/lib/agents";
import type { TerminalSession } from "@/lib/documents/terminals";
import { stripAnsi } from "@/lib/terminal-text";

export const PREVIOUS_SESSION_MARKER = "── Previous session ──";
export const LIVE_SESSION_MARKER = "── Live session ──";
export const MAX_SCROLLBACK_CHARS = 40000;
const MAX_PROMPT_CHARS = 80;
const TITLE_PROMPT_CHARS = 36;
const PROMPT_START = "> ";

const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;
const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/** The last `max` characters, one fewer where the cut would split an emoji or another astral character. */
function lastChars(text: string, max: number): string {
  if (text.length <= max) return text;
  const start = text.length - max;
  return text.slice(isLowSurrogate(text.charCodeAt(start)) ? start + 1 : start);
}

/** The characters from `start` up to `end`, ending before an astral character that the cut would split. */
function sliceChars(text: string, start: number, end: number): string {
  const piece = text.slice(start, end);
  return end < text.length && isHighSurrogate(piece.charCodeAt(piece.length - 1)) ? piece.slice(0, -1) : piece;
}

const isMarkerLine = (line: string) => line.includes(PREVIOUS_SESSION_MARKER) || line.includes(LIVE_SESSION_MARKER);

/** The text without control sequences and marker lines, trimmed, and cut to its last 40000 characters. */
export function cleanScrollback(text: string): string {
  const lines = stripAnsi(text)
    .split("\n")
    .filter((line) => !isMarkerLine(line));
  return lastChars(lines.join("\n").trim(), MAX_SCROLLBACK_CHARS);
}

type TextBuffer = Pick<Terminal, "buffer" | "rows">;

/**
 * The lines of the buffer on screen (the alternate one while a full-screen program runs), each without trailing
 * blanks and ended by a line feed. Rows the widget wrapped at the pane's width join the row before, so a line
 * reads as it was printed. Reading goes up from the bottom and stops once the lines hold more than `enough`
 * characters besides the marker lines and the screen's blank rows: older ones would be cut off anyway.
 */
export function terminalText(term: TextBuffer, enough = Infinity): string {
  const buffer = term.buffer.active;
  const lines: string[] = [];
  let kept = 0;
  let rows: string[] = [];
  for (let y = buffer.length - 1; y >= 0 && kept <= enough + term.rows; y--) {
    const row = buffer.getLine(y);
    if (!row) continue;
    // A row continued on the next keeps its trailing blanks: they are part of the line.
    rows.push(row.translateToString(rows.length === 0));
    if (row.isWrapped && y > 0) continue;
    const line = rows.reverse().join("").trimEnd();
    rows = [];
    lines.push(line);
    if (!isMarkerLine(line)) kept += line.length + 1;
  }
  return lines.reverse().map((line) => `${line}\n`).join("");
}

/** The terminal's text as it is stored: only as much of the buffer is read as the stored text can hold. */
export function capturedText(term: TextBuffer): string {
  return cleanScrollback(terminalText(term, MAX_SCROLLBACK_CHARS));
}

/** What follows "> " on the first line that holds more than that mark alone, at most 80 characters. */
export function promptOf(text: string): string | undefined {
  for (const line of text.split("\n")) {
    const trimmed = line.trim();
    if (trimmed.startsWith(PROMPT_START) && trimmed.length > PROMPT_START.length)
      return sliceChars(trimmed, PROMPT_START.length, PROMPT_START.length + MAX_PROMPT_CHARS);
  }
  return undefined;
}

/** An agent session's title for its prompt: the agent's label and the prompt's start; none for a shell. */
export function promptTitle(session: TerminalSession, prompt: string | undefined): string | undefined {
  if (!prompt || !session.agentType || session.agentType === SHELL_AGENT_ID) return undefined;
  return `${agentLabelOf(session.agentType)}: ${sliceChars(prompt, 0, TITLE_PROMPT_CHARS)}`;
}

/** The command line that brings the session's agent back in `folder`: its own conversation when known. */
export function resolveResumeCommand(session: TerminalSession, folder: string | undefined): string | undefined {
  const definition = session.agentType ? getAgentDefinition(session.agentType) : undefined;
  if (!definition) return undefined;
  if (session.agentSessionId && definition.resumeSessionCommand)
    return definition.resumeSessionCommand(session.agentSessionId, folder);
  return definition.resumeLatestCommand?.(folder);
}

/**
 * The stored text, dimmed between the two marker lines, as the widget is given it; none when it is empty. It
 * takes the place of the line the cursor is on, the live shell's prompt, which `prompt` draws again after the
 * last marker: each marker stands on a line of its own, and the live shell's prompt follows them.
 */
export function restoredScrollback(previousScrollback: string, prompt = ""): string | undefined {
  const text = cleanScrollback(previousScrollback);
  if (!text) return undefined;
  const body = text.replaceAll("\n", "\r\n");
  return `\r\x1b[2K\x1b[2m${PREVIOUS_SESSION_MARKER}\r\n${body}\r\n${LIVE_SESSION_MARKER}\x1b[0m\r\n${prompt}`;
}

// What the widget sends by itself when a program asks: cursor and status reports, device attributes, mode and
// window reports, focus changes, and colour or setting replies. None of them is the user typing.
const TERMINAL_REPLY = /^(?:\x1b\[[0-9;?>=]*\$?[RcntyIO]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1bP[^\x1b]*\x1b\\)+$/;

/** Whether a data event of the widget carries the user's keys or paste rather than only automatic replies. */
export function isTypedInput(data: string): boolean {
  return data.length > 0 && !TERMINAL_REPLY.test(data);
}
