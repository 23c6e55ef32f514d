import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { afterAll, describe, expect, it } from "vitest";
import { useApp, type App } from "./harness";
import {
  activateWorkspace,
  agentButton,
  dismissOfferedPicker,
  openPicker,
  seedWorkspaces,
  startFromPicker,
  terminalSize,
  terminalText,
  typeInto,
  visibleSessionIds,
  waitForText,
} from "./workbench";

// Fake agent tools on the app's PATH: a claude that prints its banner, takes prompts, writes a file into its
// folder for each and comes back to its idle screen; a gemini whose version check fails.
const tools = mkdtempSync(join(tmpdir(), "kestrow-fake-tools-"));
function writeTool(name: string, script: string) {
  writeFileSync(join(tools, name), `#!/bin/bash\n${script}\n`);
  chmodSync(join(tools, name), 0o755);
}
writeTool(
  "claude",
  `if [ "$1" = "--version" ]; then echo "1.0.33 (Claude Code)"; exit 0; fi
echo "Claude Code v1.0.33 (fake)"
while IFS= read -r prompt; do
  echo "working on: $prompt"
  echo "written by the fake agent" > made-by-agent.txt
  echo "Baked for 1s"
  echo "  accept edits on (shift+tab to cycle)"
done`,
);
writeTool("gemini", `echo "gemini: broken install" >&2; exit 3`);
// An opencode that takes prompts and never shows an idle screen: its runs end by a marker or by quiet.
writeTool(
  "opencode",
  `if [ "$1" = "--version" ]; then echo "0.9.1"; exit 0; fi
echo "OpenCode (fake)"
while IFS= read -r prompt; do echo "thinking about: $prompt"; done`,
);

afterAll(() => rmSync(tools, { recursive: true, force: true }));

// Where the pane's shell says its size is; "size=" keeps the typed command line itself from matching.
async function sttySize(app: App, sessionId: string): Promise<{ rows: number; cols: number }> {
  const before = (await terminalText(app, sessionId))!.match(/size=\d+ \d+/g)?.length ?? 0;
  await typeInto(app, sessionId, 'echo "size=$(stty size)"');
  let sizes: RegExpMatchArray[] = [];
  await app.driver.wait(async () => {
    sizes = [...((await terminalText(app, sessionId)) ?? "").matchAll(/size=(\d+) (\d+)/g)];
    return sizes.length > before;
  }, 10000);
  const [, rows, cols] = sizes.at(-1)!;
  return { rows: Number(rows), cols: Number(cols) };
}

async function paneRect(app: App, sessionId: string) {
  return (await app.find(`[data-session-id='${sessionId}']`)).getRect();
}

// Whether the screen row whose text is `text` shows anything but its background on the widget's canvases,
// read back once the next frames are out.
function rowIsDrawn(app: App, sessionId: string, text: string): Promise<boolean> {
  return app.driver.executeAsyncScript<boolean>(
    `const [sessionId, text, done] = arguments;
     const { term } = window.__KESTROW_AUTOMATION__.terminal(sessionId);
     const buffer = term.buffer.active;
     let row = -1;
     for (let y = 0; y < term.rows; y++) if (buffer.getLine(buffer.viewportY + y)?.translateToString(true) === text) row = y;
     const screen = document.querySelector("#terminal-" + sessionId + " .xterm-screen");
     requestAnimationFrame(() => requestAnimationFrame(() => {
       const layers = [...screen.querySelectorAll("canvas")];
       if (row < 0 || layers.length === 0) return done(false);
       const { width, height } = layers[0];
       const flat = document.createElement("canvas");
       flat.width = width;
       flat.height = height;
       const context = flat.getContext("2d");
       for (const layer of layers) context.drawImage(layer, 0, 0, width, height);
       const rowHeight = height / term.rows;
       const pixels = context.getImageData(0, Math.floor(row * rowHeight), width, Math.floor(rowHeight)).data;
       const colours = new Set();
       for (let index = 0; index < pixels.length; index += 4) colours.add(pixels[index] << 16 | pixels[index + 1] << 8 | pixels[index + 2]);
       done(colours.size > 1);
     }));`,
    sessionId,
    text,
  );
}

describe("the terminal grid", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  function project(name: string): string {
    const folder = join(app().home, name);
    mkdirSync(folder, { recursive: true });
    return folder;
  }

  it("runs shells in the workspace's folder, four in a 2x2 grid, each told its pane's size", async () => {
    const folder = project("demo");
    await seedWorkspaces(app(), [{ id: "ws-demo", name: "Demo", path: folder }]);
    const first = await startFromPicker(app(), "shell");
    await typeInto(app(), first, "echo hi-$((6*7)); pwd");
    const text = await waitForText(app(), first, "hi-42");
    expect(text).toContain(folder);
    expect(await sttySize(app(), first)).toEqual(await terminalSize(app(), first));

    const ids = [first];
    for (let count = 2; count <= 4; count++) ids.push(await startFromPicker(app(), "shell"));
    expect(await visibleSessionIds(app())).toEqual(ids);
    expect(await app().driver.findElements(By.css("button[title='New AI terminal']"))).toHaveLength(0);
    const rects = await Promise.all(ids.map((id) => paneRect(app(), id)));
    expect(new Set(rects.map((rect) => Math.round(rect.x))).size).toBe(2);
    expect(new Set(rects.map((rect) => Math.round(rect.y))).size).toBe(2);
    const titles = await app().driver.executeScript(`return [...document.querySelectorAll("[role=tab]")].map((tab) => tab.textContent)`);
    expect(titles).toEqual(["Terminal 1", "Terminal 2", "Terminal 3", "Terminal 4"]);

    // A quarter pane, then the same terminal alone: the shell follows each size.
    const quarter = await terminalSize(app(), first);
    expect(await sttySize(app(), first)).toEqual(quarter);
    await (await app().find(`[data-session-id='${first}'] button[title='Fullscreen']`)).click();
    await app().driver.wait(async () => (await terminalSize(app(), first)).cols > quarter.cols + 10, 5000);
    expect(await visibleSessionIds(app())).toEqual([first]);
    expect(await sttySize(app(), first)).toEqual(await terminalSize(app(), first));

    await (await app().find(`[data-session-id='${first}'] button[title='Close session']`)).click();
    await app().driver.wait(async () => (await visibleSessionIds(app())).length === 3, 5000);
    await app().find("button[title='New AI terminal']");
    await app().screenshot("grid-three-terminals.png");
  });

  it("fits every terminal to its pane after the font keys and tells its shell the new size", async () => {
    await seedWorkspaces(app(), [{ id: "ws-font", name: "Font", path: project("font") }]);
    const id = await startFromPicker(app(), "shell");
    const before = await terminalSize(app(), id);
    const press = async (key: string, times: number) => {
      const keys = app().driver.actions({ async: true });
      for (let time = 0; time < times; time++) keys.keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL);
      await keys.perform();
    };
    for (const [key, grows] of [["=", true], ["-", false]] as const) {
      await press(key, 6);
      await app().driver.wait(async () => {
        const size = await terminalSize(app(), id);
        return grows ? size.cols < before.cols : size.cols >= before.cols;
      }, 5000);
      // The grid the widget draws fits inside its host, and the shell knows its size.
      const [screen, host] = await Promise.all(
        [`#terminal-${id} .xterm-screen`, `#terminal-${id}`].map(async (css) => (await app().find(css)).getRect()),
      );
      expect(screen.width).toBeLessThanOrEqual(host.width);
      expect(screen.height).toBeLessThanOrEqual(host.height);
      expect(await sttySize(app(), id)).toEqual(await terminalSize(app(), id));
    }
  });

  it("gives the keys to the pane's terminal when it enters and leaves fullscreen", async () => {
    await seedWorkspaces(app(), [{ id: "ws-fs", name: "Fullscreen", path: project("fs") }]);
    const first = await startFromPicker(app(), "shell");
    await startFromPicker(app(), "shell");
    // Keys typed as a user types them, to whatever has the focus (through WebDriver's actions they come
    // without Shift: plain keys only).
    const typeToFocus = (text: string) => app().driver.actions({ async: true }).sendKeys(text, Key.ENTER).perform();
    for (const [button, word] of [["Fullscreen", "entered"], ["Exit fullscreen", "left"]]) {
      await (await app().find(`[data-session-id='${first}'] button[title='${button}']`)).click();
      await app().driver.wait(
        () => app().driver.executeScript(`return document.activeElement?.closest("#terminal-" + arguments[0]) !== null`, first),
        5000,
        `the focus did not reach the terminal after ${button}`,
      );
      await typeToFocus(`echo keys-${word}`);
      await waitForText(app(), first, new RegExp(`^keys-${word}$`, "m"));
    }
  });

  it("says on a terminal's last line how its shell ended, and reaps the shell at once", async () => {
    await seedWorkspaces(app(), [{ id: "ws-exit", name: "Exit", path: project("exit") }]);
    const id = await startFromPicker(app(), "shell");
    await typeInto(app(), id, "echo pid-$$ $((6*7))");
    const shell = Number(/pid-(\d+) 42/.exec(await waitForText(app(), id, / 42$/m))![1]);
    await typeInto(app(), id, "exit 3");
    const text = await waitForText(app(), id, "[Process ended with exit status 3]");
    expect(text.trimEnd().endsWith("[Process ended with exit status 3]")).toBe(true);
    await app().driver.wait(() => !existsSync(`/proc/${shell}`), 5000, "the ended shell was not reaped");
  });

  it("shows which agents are installed and records a run of one in the activity document", async () => {
    const folder = project("agent-project");
    writeFileSync(join(folder, "README.md"), "before the run\n");
    await seedWorkspaces(app(), [{ id: "ws-agent", name: "Agents", path: folder }]);

    await openPicker(app());
    await agentButton(app(), "claude", "Resume latest");
    const card = (agent: string) =>
      app().driver.executeScript<string>(`return document.querySelector("[data-agent='${agent}']").textContent`);
    expect(await card("claude")).toContain("InstalledCommand: claude · v1.0.33Start");
    expect(await card("gemini")).toContain("MissingCommand: geminiInstall");
    expect(await card("codex")).toContain("Install command not configured yet.");
    expect(await card("shell")).toContain("Installed");

    const id = await startFromPicker(app(), "claude");
    await waitForText(app(), id, "Claude Code v1.0.33 (fake)");
    await typeInto(app(), id, "make a file");
    await waitForText(app(), id, "accept edits on");
    expect(existsSync(join(folder, "made-by-agent.txt"))).toBe(true);

    const activityFile = join(app().home, "data", "com.kestrow.app", "activity.json");
    let items: { kind: string; relativePath?: string; sessionId?: string; agentLabel?: string }[] = [];
    await app().driver.wait(async () => {
      if (!existsSync(activityFile)) return false;
      items = JSON.parse(readFileSync(activityFile, "utf8")).items;
      return items.some((item) => item.kind === "file-generated");
    }, 10000);
    expect(items.map((item) => [item.kind, item.relativePath, item.agentLabel])).toEqual([
      ["file-generated", "made-by-agent.txt", "Claude Code"],
      ["terminal-completed", undefined, "Claude Code"],
    ]);
    expect(items.every((item) => item.sessionId === id)).toBe(true);
  });

  it("ends another terminal's run on a marker that names it, with the marker's exit code", async () => {
    await seedWorkspaces(app(), [{ id: "ws-marker", name: "Markers", path: project("marker-project") }]);
    const shell = await startFromPicker(app(), "shell");
    const agent = await startFromPicker(app(), "opencode");
    await waitForText(app(), agent, "OpenCode (fake)");
    await typeInto(app(), agent, "hello");
    await waitForText(app(), agent, "thinking about: hello");
    const runId = await app().driver.executeScript<string | undefined>(
      "return window.__KESTROW_AUTOMATION__.terminal(arguments[0]).runId",
      agent,
    );
    expect(runId).toMatch(/^[0-9a-f-]+$/);

    // The word is split so that only the output, not the typed command line, is a marker.
    await typeInto(app(), shell, `printf '__KESTROW_%s__:%s:%s:7\\n' ACTIVITY_DONE ${agent} ${runId}; echo printed-$((40+2))`);
    const shown = await waitForText(app(), shell, /^printed-42$/m);
    expect(shown).not.toContain("ACTIVITY_DONE__:");
    const activityFile = join(app().home, "data", "com.kestrow.app", "activity.json");
    let completed: { sessionId?: string; exitCode?: number } | undefined;
    await app().driver.wait(async () => {
      if (!existsSync(activityFile)) return false;
      const items: { kind: string; sessionId?: string; exitCode?: number }[] = JSON.parse(readFileSync(activityFile, "utf8")).items;
      completed = items.find((item) => item.kind === "terminal-completed");
      return completed !== undefined;
    }, 20000);
    // The run's quiet end would have come with exit code 0.
    expect(completed).toMatchObject({ sessionId: agent, exitCode: 7 });
  });

  it("keeps a hidden workspace's terminal running and shows its output when it is shown again", async () => {
    await seedWorkspaces(app(), [
      { id: "ws-a", name: "A", path: project("a") },
      { id: "ws-b", name: "B", path: project("b") },
    ]);
    const id = await startFromPicker(app(), "shell");
    await typeInto(app(), id, "sleep 3; echo hidden-$((40+2))");
    await activateWorkspace(app(), "ws-b");
    await app().driver.wait(async () => !(await visibleSessionIds(app())).includes(id), 5000);
    await dismissOfferedPicker(app());

    const shownWhileHidden = await waitForText(app(), id, /^hidden-42$/m, 10000);
    expect(shownWhileHidden).toContain("hidden-42");
    expect(await visibleSessionIds(app())).toEqual([]);

    await activateWorkspace(app(), "ws-a");
    await app().driver.wait(async () => (await visibleSessionIds(app())).includes(id), 5000);
    await typeInto(app(), id, "echo back-$((1+1))");
    await waitForText(app(), id, /^back-2$/m);
    // The renderer it kept while hidden draws what arrived meanwhile.
    expect(await rowIsDrawn(app(), id, "hidden-42")).toBe(true);
  });
});

describe("a terminal whose shell cannot start", () => {
  const app = useApp({ env: { KESTROW_SHELL: "/nonexistent/shell" } });

  it("says why in its pane", async () => {
    const folder = join(app().home, "project");
    mkdirSync(folder);
    await seedWorkspaces(app(), [{ id: "ws-broken", name: "Broken", path: folder }]);
    await openPicker(app());
    await (await agentButton(app(), "shell", "Start")).click();
    const alert = await app().find("[data-session-id] [role=alert]", 15000);
    expect(await alert.getText()).toBe("The terminal's shell could not start: No such file or directory (os error 2)");
    await app().screenshot("terminal-cannot-start.png");
    // The pane's own Close button still ends the session.
    await (await app().find("[data-session-id] button[title='Close session']")).click();
    await app().driver.wait(async () => (await app().driver.findElements(By.css("[data-session-id]"))).length === 0, 5000);
  });
});
