import { describe, expect, it } from "vitest";
import { agentDefinitions, getAgentDefinition, shellQuote, withPathArgument } from "@/lib/agents";
import {
  detectAgentFromOutput,
  isAgentIdle,
  markerTailStart,
  removeCompletionMarkers,
  stripAnsi,
} from "@/lib/terminal-text";

describe("quoting for the shell", () => {
  it.each([
    ["plain", "'plain'"],
    ["", "''"],
    ["it's", `'it'"'"'s'`],
    ["a b; rm -rf ~", "'a b; rm -rf ~'"],
    ["$(id) `id`", "'$(id) `id`'"],
  ])("shellQuote(%j) is %s", (text, quoted) => expect(shellQuote(text)).toBe(quoted));

  it.each([
    [undefined, "opencode"],
    ["", "opencode"],
    ["/home/me/My Project", "opencode '/home/me/My Project'"],
    ["/tmp/o'neil", `opencode '/tmp/o'"'"'neil'`],
  ])("withPathArgument with %j", (path, line) => expect(withPathArgument("opencode", path)).toBe(line));

  it("only the opencode lines carry the folder; a conversation id is quoted", () => {
    const lines = (id: string) => {
      const agent = getAgentDefinition(id)!;
      return [agent.startCommand("/p q"), agent.resumeLatestCommand?.("/p q"), agent.resumeSessionCommand?.("x'y", "/p q")];
    };
    expect(lines("opencode")).toEqual(["opencode '/p q'", "opencode --continue '/p q'", `opencode --session 'x'"'"'y' '/p q'`]);
    expect(lines("claude")).toEqual(["claude", "claude --continue", `claude --resume 'x'"'"'y'`]);
    expect(lines("amp")).toEqual(["amp", undefined, undefined]);
    expect(lines("shell")).toEqual(["", undefined, undefined]);
    expect(agentDefinitions.map((agent) => agent.id)).toEqual([
      "opencode", "claude", "codex", "gemini", "cursor-agent", "agy", "amp", "shell",
    ]);
  });
});

describe("reading terminal output", () => {
  it("stripAnsi removes control sequences and leaves other escapes", () => {
    expect(stripAnsi("\x1b[1;32mok\x1b[0m \x1b[?25l\x1b[2K done \x1b]0;title\x07")).toBe("ok  done \x1b]0;title\x07");
  });

  it.each([
    ["Welcome to Claude Code v1.0.33", "claude"],
    ["? for shortcuts · accept edits on", "claude"],
    ["opencode  OPENCODE  1.2", "opencode"],
    ["OpenAI Codex (research preview)", "codex"],
    ["codexy is not codex-like", "codex"],
    ["Gemini CLI ready", "gemini"],
    ["Cursor   Agent\r\n beta", "cursor-agent"],
    ["Welcome to Amp", "amp"],
    ["Antigravity", "agy"],
    ["$ agy --help", "agy"],
    ["example: ampere, gemini-like-name", "gemini"],
    ["ampere geminis agyro", undefined],
    ["Gemini and Claude Code v2", "claude"],
  ])("%j is recognised as %s", (text, agent) => expect(detectAgentFromOutput(text)).toBe(agent));

  it.each([
    ["claude", "✻ Baked for 12s\n\n  ⏵⏵ accept edits on (shift+tab to cycle)", true],
    ["claude", "Cogitated   for 3s ... for agents", true],
    ["claude", "accept edits on", false],
    ["claude", "Baked for 12s", false],
    ["opencode", "All files updated. Press Enter to send", true],
    ["gemini", "Done. Type your message", true],
    ["codex", "esc to interrupt", false],
    ["codex", "Summary written. ctrl+c to quit", true],
    ["shell", "done, ready", false],
    [undefined, "done, ready", false],
  ])("%s idle on %j: %s", (agent, text, idle) => expect(isAgentIdle(agent, text)).toBe(idle));
});

describe("completion markers", () => {
  const marker = "__KESTROW_ACTIVITY_DONE__:ab-1:c2:3";

  it("are read and hidden with one line break on each side", () => {
    expect(removeCompletionMarkers(`out\r\n${marker}\r\nnext`)).toEqual({
      text: "outnext",
      markers: [{ sessionId: "ab-1", runId: "c2", exitCode: 3 }],
    });
    expect(removeCompletionMarkers(`a\n\n${marker}:x`).text).toBe("a\n:x");
    expect(removeCompletionMarkers("__KESTROW_ACTIVITY_DONE__:XY:1:0").markers).toEqual([]);
  });

  it.each([
    ["no marker in sight", "plain output\r\n", 14],
    ["the word begun", "out\r\n__KESTROW_ACT", 3],
    ["ids under way", "out__KESTROW_ACTIVITY_DONE__:ab-1:c", 3],
    ["a whole marker that may take more digits", `x${marker}`, 1],
    ["a marker's closing CR", `x${marker}\r`, 1],
    ["something else after the word", "__KESTROW_ACTIVITY_DONE__ is a word", 35],
    ["an underscore inside a name", "my_var", 6],
    ["an underscore at the end", "name_", 4],
  ])("the tail held back for the next read: %s", (_case, text, start) => expect(markerTailStart(text)).toBe(start));
});
