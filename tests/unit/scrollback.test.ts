import { Terminal } from "@xterm/headless";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { styledCursorLine } from "@/components/terminal/cursor-line";
import { CAPTURE_DELAY_MS, createScrollbackCapture } from "@/components/terminal/scrollback-capture";
import {
  cleanScrollback,
  isTypedInput,
  LIVE_SESSION_MARKER,
  PREVIOUS_SESSION_MARKER,
  promptOf,
  promptTitle,
  resolveResumeCommand,
  capturedText,
  restoredScrollback,
  terminalText,
} from "@/components/terminal/scrollback-text";
import type { TerminalSession } from "@/lib/documents/terminals";
import { useSessionStore } from "@/stores/session-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const EMOJI = "\u{1F600}";

function session(changes: Partial<TerminalSession> = {}): TerminalSession {
  return { id: "s1", workspaceId: "w1", title: "Claude Code", agentType: "claude", createdAt: "", ...changes };
}

function emulator(cols = 40, rows = 6): Terminal {
  return new Terminal({ cols, rows, scrollback: 5000, allowProposedApi: true });
}

const write = (term: Terminal, data: string) => new Promise<void>((resolve) => term.write(data, resolve));
const stored = () => useSessionStore.getState().sessions[0];

describe("cleanScrollback", () => {
  it.each([
    ["drops both marker lines", `old\n${PREVIOUS_SESSION_MARKER}\nmid\n  ${LIVE_SESSION_MARKER} \nnew`, "old\nmid\nnew"],
    ["strips colours and cursor moves", "\x1b[31mred\x1b[0m \x1b[?25lhidden\x1b[2K", "red hidden"],
    ["trims both ends", "\n\n  text  \n\n", "text"],
  ])("%s", (_name, text, expected) => {
    expect(cleanScrollback(text)).toBe(expected);
  });

  it("keeps the last 40000 characters, never half an emoji", () => {
    const long = `head${"x".repeat(100000)}tail`;
    expect(cleanScrollback(long)).toBe(long.slice(-40000));
    const cutInEmoji = `${EMOJI}${"y".repeat(39999)}`;
    expect(cleanScrollback(cutInEmoji)).toBe("y".repeat(39999));
  });
});

describe("prompt, title and resume command", () => {
  const fifty = "p".repeat(50);
  it.each([
    [">", undefined],
    ["> ", undefined],
    [`> ${fifty}`, fifty],
    [`> ${"q".repeat(100)}`, "q".repeat(80)],
    [`   > indented  `, "indented"],
    ["shell $\n> first\n> second", "first"],
    ["no prompt here", undefined],
  ])("prompt of %j", (text, expected) => {
    expect(promptOf(text)).toBe(expected);
  });

  it.each([
    ["claude", "Claude Code: " + "p".repeat(36)],
    ["my-agent", "my-agent: " + "p".repeat(36)],
    ["shell", undefined],
  ])("title of a %s session", (agentType, expected) => {
    expect(promptTitle(session({ agentType }), "p".repeat(50))).toBe(expected);
  });

  it.each([
    ["claude with an id holding a quote", session({ agentSessionId: "it's" }), "/p", `claude --resume 'it'"'"'s'`],
    ["claude without an id", session(), "/p", "claude --continue"],
    ["opencode in a folder with a blank", session({ agentType: "opencode" }), "/my proj", "opencode --continue '/my proj'"],
    ["amp", session({ agentType: "amp", agentSessionId: "a" }), "/p", undefined],
    ["shell", session({ agentType: "shell" }), "/p", undefined],
    ["an unknown agent", session({ agentType: "nope" }), "/p", undefined],
  ])("resume command of %s", (_name, record, folder, expected) => {
    expect(resolveResumeCommand(record, folder)).toBe(expected);
  });

  it.each([
    ["a key", "a", true],
    ["Enter", "\r", true],
    ["an arrow key", "\x1b[A", true],
    ["a paste with a reply inside", "text\x1b[1;1R", true],
    ["a cursor position report", "\x1b[12;5R", false],
    ["device attributes", "\x1b[?1;2c\x1b[>0;276;0c", false],
    ["a colour reply", "\x1b]11;rgb:0000/0000/0000\x1b\\", false],
  ])("%s counts as typing: %s", (_name, data, typed) => {
    expect(isTypedInput(data)).toBe(typed);
  });
});

describe("capture from a real emulator", () => {
  let held: Set<string>;
  let capture: ReturnType<typeof createScrollbackCapture>;

  beforeEach(() => {
    installFakeBridge();
    held = new Set();
    capture = createScrollbackCapture((id) => held.has(id));
    useSessionStore.setState({ sessions: [session()], isHydrated: true });
  });

  afterEach(() => {
    vi.useRealTimers();
    removeFakeBridge();
  });

  it("stores the text without colours, the prompt and the agent's new title", async () => {
    const term = emulator();
    await write(term, `\x1b[32mgreen\x1b[0m line   \r\n> ${"w".repeat(50)}\r\n`);
    capture.captureScrollback("s1", term);
    expect(stored()).toMatchObject({
      previousScrollback: `green line\n> ${"w".repeat(50)}`,
      lastPrompt: "w".repeat(50),
      title: `Claude Code: ${"w".repeat(36)}`,
      agentStatus: "resumable",
    });
  });

  it("reads a prompt wrapped at the pane's width as one line", async () => {
    const term = emulator(20);
    const prompt = "a long prompt that wraps twice in twenty";
    await write(term, `> ${prompt}\r\n`);
    expect(term.buffer.active.getLine(1)?.isWrapped).toBe(true);
    capture.captureScrollback("s1", term);
    expect(stored().lastPrompt).toBe(prompt);
  });

  it("reads the alternate screen while a full-screen program uses it", async () => {
    const term = emulator();
    await write(term, "shell line\r\n\x1b[?1049h\x1b[Hfull screen\r\n> ask");
    capture.captureScrollback("s1", term);
    expect(stored()).toMatchObject({ previousScrollback: "full screen\n> ask", lastPrompt: "ask" });
  });

  it("reads only as much of a full scrollback as the stored text holds, with the same result", async () => {
    const term = emulator(60, 10);
    const lines = Array.from({ length: 5200 }, (_, index) =>
      index % 7 === 0 ? `wrapped ${index} ${"w".repeat(90)}` : index % 500 === 0 ? LIVE_SESSION_MARKER : `line ${index}`,
    );
    await write(term, `${lines.join("\r\n")}\r\n\r\n`);
    const stored = capturedText(term);
    expect(stored).toBe(cleanScrollback(terminalText(term)));
    expect(stored).toHaveLength(40000);
  });

  it("leaves the record alone for an empty terminal, a held session and a session gone from the store", async () => {
    const before = stored();
    capture.captureScrollback("s1", emulator());
    const term = emulator();
    await write(term, "text");
    held.add("s1");
    capture.captureScrollback("s1", term);
    capture.captureScrollback("gone", term);
    expect(useSessionStore.getState().sessions).toEqual([before]);
  });

  it("does not rewrite a title that is already right, and drops a prompt no longer shown", async () => {
    useSessionStore.setState({ sessions: [session({ title: "Claude Code: same", lastPrompt: "old" })] });
    const setTitle = vi.spyOn(useSessionStore.getState(), "updateSessionTitle");
    const term = emulator();
    await write(term, "> same");
    capture.captureScrollback("s1", term);
    expect(setTitle).not.toHaveBeenCalled();
    await write(term, "\x1b[2J\x1b[Hnothing");
    capture.captureScrollback("s1", term);
    expect(stored().lastPrompt).toBeUndefined();
  });

  it("copies at most once per delay while output keeps coming, and not after the terminal is discarded", async () => {
    const term = emulator();
    vi.useFakeTimers();
    const start = Date.now();
    const captured: number[] = [];
    const unsubscribe = useSessionStore.subscribe(() => captured.push(Date.now() - start));
    for (const outputAt of [0, 500, 1400, 1600]) {
      vi.advanceTimersByTime(start + outputAt - Date.now());
      term.write(`output at ${outputAt}\r\n`);
      // The widget parses on a timer of its own, due at once.
      vi.advanceTimersByTime(0);
      capture.scheduleScrollbackCapture("s1", term);
    }
    vi.advanceTimersByTime(start + 3100 - Date.now());
    expect(captured).toEqual([1500, 3100]);

    capture.scheduleScrollbackCapture("s1", term);
    capture.cancel("s1");
    vi.advanceTimersByTime(CAPTURE_DELAY_MS * 2);
    expect(captured).toHaveLength(2);
    unsubscribe();
  });
});

describe("saving the copies", () => {
  afterEach(removeFakeBridge);

  it("saves the document only when a copy changed the record", async () => {
    const calls = installFakeBridge();
    useSessionStore.setState({ sessions: [session()], isHydrated: true });
    const capture = createScrollbackCapture(() => false);
    const saves = () => calls.filter((call) => call.command === "save_terminals").length;
    const term = emulator();
    await write(term, "> ask\r\nstatus 1");
    capture.captureScrollback("s1", term);
    expect(saves()).toBe(1);
    // A program redrawing its status line with the same text, again and again.
    for (let redraw = 0; redraw < 3; redraw++) {
      await write(term, "\r\x1b[Kstatus 1");
      capture.captureScrollback("s1", term);
    }
    capture.captureAll([["s1", term]]);
    expect(saves()).toBe(1);
    await write(term, "\r\x1b[Kstatus 2");
    capture.captureScrollback("s1", term);
    expect(saves()).toBe(2);
    expect(stored().previousScrollback).toBe("> ask\nstatus 2");
  });

  it("copies the terminals that printed within the delay together, with one save for all of them", async () => {
    const calls = installFakeBridge();
    const ids = ["s1", "s2", "s3", "s4"];
    useSessionStore.setState({ sessions: ids.map((id) => session({ id })), isHydrated: true });
    const capture = createScrollbackCapture(() => false);
    const terms = ids.map(() => emulator());
    await Promise.all(terms.map((term, index) => write(term, `counter ${index}`)));
    vi.useFakeTimers();
    try {
      terms.forEach((term, index) => {
        vi.advanceTimersByTime(300);
        capture.scheduleScrollbackCapture(ids[index], term);
      });
      vi.advanceTimersByTime(CAPTURE_DELAY_MS);
    } finally {
      vi.useRealTimers();
    }
    expect(calls.filter((call) => call.command === "save_terminals")).toHaveLength(1);
    expect(useSessionStore.getState().sessions.map((record) => record.previousScrollback)).toEqual(
      ids.map((_, index) => `counter ${index}`),
    );
  });
});

describe("restore", () => {
  it("writes the old text dimmed between the markers, each on its own line, over the live shell's prompt, which follows them as it was drawn; a later copy leaves the markers out", async () => {
    installFakeBridge();
    useSessionStore.setState({ sessions: [session()], isHydrated: true });
    const term = emulator();
    // The new shell's prompt: bold green, then plain, then a wide character.
    await write(term, "\x1b[1;32mme@host\x1b[0m:~ 日$ ");
    await write(term, restoredScrollback("first\nsecond", styledCursorLine(term))!);
    await write(term, "live");
    const rows = [0, 1, 2, 3, 4].map((y) => term.buffer.active.getLine(y)!);
    expect(rows.map((row) => row.translateToString(true))).toEqual([
      PREVIOUS_SESSION_MARKER,
      "first",
      "second",
      LIVE_SESSION_MARKER,
      "me@host:~ 日$ live",
    ]);
    expect(rows.map((row) => row.getCell(0)!.isDim() !== 0)).toEqual([true, true, true, true, false]);
    const prompt = rows[4];
    expect([prompt.getCell(0)!.isBold() !== 0, prompt.getCell(0)!.getFgColor()]).toEqual([true, 2]);
    expect([prompt.getCell(7)!.isBold() !== 0, prompt.getCell(7)!.isFgDefault()]).toEqual([false, true]);
    expect(terminalText(term)).toContain("first\nsecond\n");
    createScrollbackCapture(() => false).captureScrollback("s1", term);
    expect(stored().previousScrollback).toBe("first\nsecond\nme@host:~ 日$ live");
    expect(restoredScrollback(" \n ")).toBeUndefined();
    removeFakeBridge();
  });
});
