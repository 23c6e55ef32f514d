import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { By } from "selenium-webdriver";
import { clickWhenReady, useApp, type App } from "./harness";
import { fakeTools, seedWorkspaces, startFromPicker, terminalText, typeInto, waitForText } from "./workbench";

const PREVIOUS = "── Previous session ──";
const LIVE = "── Live session ──";
const RESTORE = "button[title='Restore previous scrollback and resume session']";

// A fake claude that records its arguments one to a line and answers each prompt with "> " and the prompt.
const argumentsFile = join(tmpdir(), `kestrow-claude-arguments-${process.pid}`);
const tools = fakeTools({
  claude: `if [ "$1" = "--version" ]; then echo "1.0.33 (Claude Code)"; exit 0; fi
printf '%s\\n' "$@" > '${argumentsFile}'
echo "Claude Code v1.0.33 (fake)"
while IFS= read -r prompt; do echo "> $prompt"; done`,
});
afterAll(() => rmSync(argumentsFile, { force: true }));

interface StoredSession {
  id: string;
  title: string;
  previousScrollback?: string;
  lastPrompt?: string;
}

function storedSessions(app: App): StoredSession[] {
  const file = join(app.home, "data", "com.kestrow.app", "terminals.json");
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")).sessions : [];
}

async function waitForStored(app: App, id: string, accept: (session: StoredSession) => boolean): Promise<StoredSession> {
  let found: StoredSession | undefined;
  await app.driver.wait(
    async () => {
      found = storedSessions(app).find((session) => session.id === id);
      return found !== undefined && accept(found);
    },
    10000,
    `terminals.json never held what was expected; it holds ${JSON.stringify(storedSessions(app))}`,
  );
  return found!;
}

// Whether the widget draws `text` dimmed where it ends a line.
async function isLineDim(app: App, id: string, text: string): Promise<boolean> {
  return app.driver.executeScript<boolean>(
    `const buffer = window.__KESTROW_AUTOMATION__.terminal(arguments[0]).term.buffer.active;
     for (let y = 0; y < buffer.length; y++) {
       const line = buffer.getLine(y).translateToString(true);
       if (line.endsWith(arguments[1]))
         return buffer.getLine(y).getCell(line.length - arguments[1].length).isDim() !== 0;
     }
     throw new Error("no line reads " + arguments[1]);`,
    id,
    text,
  );
}

async function waitForArguments(app: App, id: string, expected: string): Promise<void> {
  const recorded = () => (existsSync(argumentsFile) ? readFileSync(argumentsFile, "utf8") : null);
  await app.driver.wait(async () => recorded() === expected, 10000).catch(async () => {
    const shown = await terminalText(app, id);
    throw new Error(`the fake claude was started with ${JSON.stringify(recorded())}; the terminal shows:\n${shown}`);
  });
}

// Restore once the session's new terminal runs, as a user does once its loading overlay has gone.
async function clickRestore(app: App, id: string): Promise<void> {
  await app.driver.wait(async () => (await terminalText(app, id)) !== null, 15000, "the terminal never started");
  await clickWhenReady(app.driver, By.css(`[data-session-id='${id}'] ${RESTORE}`));
}

const restoreButtons = (app: App, id: string) => app.driver.findElements(By.css(`[data-session-id='${id}'] ${RESTORE}`));

describe("scrollback across restarts", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  function project(name: string): string {
    const folder = join(app().home, name);
    mkdirSync(folder, { recursive: true });
    return folder;
  }

  it("brings a shell's old text back, dimmed between the markers, without typing anything", async () => {
    await seedWorkspaces(app(), [{ id: "ws-shell", name: "Shell", path: project("shell") }]);
    const id = await startFromPicker(app(), "shell");
    expect(await restoreButtons(app(), id)).toHaveLength(0);
    await typeInto(app(), id, "echo old-line-$((20+1))");
    await waitForStored(app(), id, (session) => session.previousScrollback?.includes("old-line-21") ?? false);

    await app().restart();
    await app().find(`[data-session-id='${id}'] ${RESTORE}`, 15000);
    await app().driver.sleep(3000);
    expect(storedSessions(app()).find((session) => session.id === id)?.previousScrollback).toContain("old-line-21");

    await clickRestore(app(), id);
    const text = await waitForText(app(), id, LIVE);
    const restored = text.slice(text.indexOf(PREVIOUS), text.indexOf(LIVE));
    expect(restored).toMatch(/^old-line-21$/m);
    // Each marker on a line of its own, and the live shell's prompt after the last.
    for (const marker of [PREVIOUS, LIVE]) expect(text).toMatch(new RegExp(`^${marker}$`, "m"));
    expect(text.slice(text.indexOf(LIVE) + LIVE.length).trim()).toMatch(/^\S+@\S+:~\/shell# ?$/);
    await app().screenshot("restored-marks.png");
    expect(await isLineDim(app(), id, PREVIOUS)).toBe(true);
    expect(await isLineDim(app(), id, "old-line-21")).toBe(true);
    expect(await restoreButtons(app(), id)).toHaveLength(0);

    await typeInto(app(), id, "echo new-line-$((1+1))");
    const stored = await waitForStored(app(), id, (session) => session.previousScrollback?.includes("new-line-2") ?? false);
    expect(stored.previousScrollback).toContain("old-line-21");
    expect(stored.previousScrollback).not.toContain(PREVIOUS);
    expect(stored.previousScrollback).not.toContain(LIVE);
  });

  it("titles an agent's terminal with its prompt and resumes the agent after a restart", async () => {
    await seedWorkspaces(app(), [{ id: "ws-agent", name: "Agent", path: project("agent") }]);
    const id = await startFromPicker(app(), "claude");
    await waitForText(app(), id, "Claude Code v1.0.33 (fake)");
    const prompt = "explain the build scripts and suggest three fixes!";
    await typeInto(app(), id, prompt);
    const stored = await waitForStored(app(), id, (session) => session.lastPrompt === prompt);
    expect(stored.title).toBe(`Claude Code: ${prompt.slice(0, 36)}`);
    const tabTitle = () => app().driver.executeScript<string>(`return document.querySelector("[role=tab]").textContent`);
    await app().driver.wait(async () => (await tabTitle()) === stored.title, 5000, "the tab kept its old title");

    await app().restart();
    await clickRestore(app(), id);
    await waitForArguments(app(), id, "--continue\n");
    // Typed at the live shell's prompt, which follows the marks.
    await waitForText(app(), id, /# claude --continue$/m);
  });

  it("resumes a stored agent conversation whose id holds a quote as one exact argument", async () => {
    const agentSessionId = "conv 'one' \"two\"";
    const terminals = {
      sessions: [
        {
          id: "s-quoted",
          workspaceId: "ws-quoted",
          title: "Claude Code",
          agentType: "claude",
          agentSessionId,
          previousScrollback: "earlier conversation",
          createdAt: new Date().toISOString(),
        },
      ],
      activeSessionId: "s-quoted",
    };
    expect((await app().invoke("save_terminals", { data: JSON.stringify(terminals) })).ok).toBe(true);
    await seedWorkspaces(app(), [{ id: "ws-quoted", name: "Quoted", path: project("quoted") }]);
    await clickRestore(app(), "s-quoted");
    await waitForArguments(app(), "s-quoted", `--resume\n${agentSessionId}\n`);
    expect(await terminalText(app(), "s-quoted")).toContain("earlier conversation");
  });
});
