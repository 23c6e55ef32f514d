// What the terminal tests and benchmarks do in the real window: store workspaces, open terminals through the
// agent picker, type into them and read what they show.
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { afterAll } from "vitest";
import { clickWhenReady, locate, retryWhilePageSettles, waitUntil, type App } from "./harness";

export interface SeedWorkspace {
  id: string;
  name: string;
  path?: string;
  color?: string;
  multiSource?: boolean;
}

/** Stores the workspaces document (the first one active) and reloads the page, which reads it. */
export async function seedWorkspaces(app: App, workspaces: SeedWorkspace[]): Promise<void> {
  const now = new Date().toISOString();
  const document = {
    workspaces: workspaces.map((workspace, index) => ({
      multiSource: false,
      color: ["#3b82f6", "#f59e0b", "#10b981"][index % 3],
      openspecInitRequested: false,
      createdAt: now,
      updatedAt: now,
      ...workspace,
    })),
    activeWorkspaceId: workspaces[0]?.id ?? null,
  };
  const saved = await app.invoke("save_workspaces", { data: JSON.stringify(document) });
  if (!saved.ok) throw new Error(`save_workspaces failed: ${JSON.stringify(saved)}`);
  await app.driver.navigate().refresh();
  await app.find("#terminal-pane-grid", 15000);
}

/** The ids of the panes of the workspace on screen, in order. */
export async function visibleSessionIds(app: App): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `return [...document.querySelectorAll("#terminal-pane-grid [data-session-id][data-visible=true]")]
       .map((pane) => pane.dataset.sessionId);`,
  );
}

export async function isPickerOpen(app: App): Promise<boolean> {
  return app.driver.executeScript<boolean>(
    `return document.querySelector("[aria-labelledby=agent-picker-title]")?.parentElement
       .getAttribute("aria-hidden") === "false";`,
  );
}

/** Closes the picker with its "Close" button, when it is open. */
export async function closePicker(app: App): Promise<void> {
  if (!(await isPickerOpen(app))) return;
  // The cards come a few frames after the picker opens and make it taller, which moves its Close button: a
  // click aimed before that lands beside the button.
  await app.find("[aria-labelledby=agent-picker-title] [data-testid=agent-cards]");
  await clickWhenReady(app.driver, By.xpath("//*[@aria-labelledby='agent-picker-title']//button[normalize-space()='Close']"));
  await app.driver.wait(async () => !(await isPickerOpen(app)), 5000);
}

/** Closes the picker that the grid opens by itself for a workspace shown without a terminal. */
export async function dismissOfferedPicker(app: App): Promise<void> {
  await app.driver.wait(() => isPickerOpen(app), 10000, "the grid offered no agent picker");
  await closePicker(app);
}

/** Brings a workspace on screen by choosing it in the sidebar. */
export async function activateWorkspace(app: App, workspaceId: string): Promise<void> {
  await app.click(`[data-workspace-id="${workspaceId}"]`);
}

/** Opens the picker with "+" or "Choose AI Agent", unless it is open already or opens by itself meanwhile (as
 * the grid offers it for an empty workspace, over the button being clicked). */
export async function openPicker(app: App): Promise<void> {
  const plus = By.css("button[title='New AI terminal']");
  const choose = By.xpath("//button[normalize-space()='Choose AI Agent']");
  await waitUntil(
    app.driver,
    async () => {
      if (await isPickerOpen(app)) return true;
      // The grid may replace its buttons between two looks while it settles: the one found is the one clicked,
      // and with none found the next look comes.
      const [button] = [...(await app.driver.findElements(plus)), ...(await app.driver.findElements(choose))];
      if (!button) return false;
      await button.click();
      return isPickerOpen(app);
    },
    15000,
    "the agent picker did not open",
  );
}

/** The button of an agent's card, once detection has offered it. */
export async function agentButton(app: App, agent: string, label: string) {
  const xpath = `//*[@data-agent='${agent}']//button[normalize-space()='${label}']`;
  return locate(app.driver, By.xpath(xpath), 15000);
}

/** Starts an agent (or "shell") from the picker and answers the new session's id once its terminal runs. */
export async function startFromPicker(app: App, agent: string, label = "Start"): Promise<string> {
  const before = await visibleSessionIds(app);
  await openPicker(app);
  await retryWhilePageSettles(async () => (await agentButton(app, agent, label)).click());
  let created: string | undefined;
  await app.driver.wait(
    async () => {
      created = (await visibleSessionIds(app)).find((id) => !before.includes(id));
      return created !== undefined && (await terminalText(app, created)) !== null;
    },
    15000,
    `no terminal started for ${agent}`,
  );
  return created!;
}

/** Every line of the terminal's buffer, trailing blanks cut; null before its widget exists. */
export async function terminalText(app: App, sessionId: string): Promise<string | null> {
  return app.driver.executeScript<string | null>(
    `const terminal = window.__KESTROW_AUTOMATION__?.terminal(arguments[0]);
     if (!terminal) return null;
     const buffer = terminal.term.buffer.active;
     const lines = [];
     for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
     return lines.join("\\n");`,
    sessionId,
  );
}

export async function waitForText(app: App, sessionId: string, needle: string | RegExp, timeout = 10000) {
  let text: string | null = null;
  const found = () => (typeof needle === "string" ? text?.includes(needle) : needle.test(text ?? ""));
  try {
    await app.driver.wait(async () => {
      text = await terminalText(app, sessionId);
      return found();
    }, timeout);
  } catch {
    throw new Error(`terminal ${sessionId} never showed ${needle}; it shows:\n${text}`);
  }
  return text!;
}

/** Types into the terminal as a user does: keys into its focused widget, Enter as Key.ENTER. */
export async function typeInto(app: App, sessionId: string, text: string, enter = true) {
  const input = await app.find(`#terminal-${sessionId} textarea`);
  await input.sendKeys(enter ? text + Key.ENTER : text);
}

/** The widget's size in cells. */
export async function terminalSize(app: App, sessionId: string): Promise<{ rows: number; cols: number }> {
  return app.driver.executeScript(
    `const { term } = window.__KESTROW_AUTOMATION__.terminal(arguments[0]);
     return { rows: term.rows, cols: term.cols };`,
    sessionId,
  );
}

/** A folder of fake command-line tools for the app's PATH, one bash script each; removed after the file's tests. */
export function fakeTools(scripts: Record<string, string>): string {
  const folder = mkdtempSync(join(tmpdir(), "kestrow-fake-tools-"));
  for (const [name, script] of Object.entries(scripts)) {
    writeFileSync(join(folder, name), `#!/bin/bash\n${script}\n`);
    chmodSync(join(folder, name), 0o755);
  }
  afterAll(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
}
