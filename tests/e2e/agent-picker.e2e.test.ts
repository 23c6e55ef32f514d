import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useApp, type App } from "./harness";
import { agentButton, closePicker, dismissOfferedPicker, fakeTools, openPicker, seedWorkspaces } from "./workbench";

// An npm that answers success for Amp's package while leaving no tool behind, as npm does when it skips a
// package's install scripts, and fails Gemini's once the test lets it go on.
const tools = fakeTools({
  npm: `case "$3" in
  @ampcode/cli)
    echo "added 1 package in 2s"
    echo "npm warn install scripts not yet covered by allowScripts: @ampcode/cli" >&2
    exit 0 ;;
  @google/gemini-cli)
    while [ ! -e "$HOME/let-gemini-fail" ]; do sleep 0.05; done
    echo "npm ERR! 404 Not Found - @google/gemini-cli" >&2
    exit 1 ;;
esac
exit 2`,
});

const alert = (app: App) =>
  app.driver.executeScript<string | null>(
    "return document.querySelector('[aria-labelledby=agent-picker-title] [role=alert]')?.textContent ?? null",
  );

async function openWithCards(app: App) {
  await openPicker(app);
  await agentButton(app, "shell", "Start");
}

describe("the agent picker", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  async function workspace() {
    const folder = join(app().home, "project");
    mkdirSync(folder);
    await seedWorkspaces(app(), [{ id: "ws", name: "Agents", path: folder }]);
    await dismissOfferedPicker(app());
  }

  it("opens at its top, however far its cards were scrolled when it closed", async () => {
    await workspace();
    await app().driver.manage().window().setRect({ width: 800, height: 600, x: 0, y: 0 });
    const cardsScroll = () =>
      app().driver.executeScript<{ top: number; room: number }>(
        `const cards = document.querySelector("[data-testid=agent-cards]");
         return { top: cards.scrollTop, room: cards.scrollHeight - cards.clientHeight };`,
      );
    await openWithCards(app());
    expect((await cardsScroll()).room).toBeGreaterThan(0);
    await app().driver.executeScript('document.querySelector("[data-testid=agent-cards]").scrollTop = 10000');
    expect((await cardsScroll()).top).toBeGreaterThan(0);
    await closePicker(app());

    await openWithCards(app());
    expect((await cardsScroll()).top).toBe(0);
  });

  it("shows the output of an install that left no tool, and a failure that ended while it was closed", async () => {
    await workspace();
    await openWithCards(app());
    await (await agentButton(app(), "amp", "Install")).click();
    await app().driver.wait(async () => (await alert(app())) !== null, 15000, "no message after the install");
    expect(await alert(app())).toBe("npm warn install scripts not yet covered by allowScripts: @ampcode/cli");
    await agentButton(app(), "amp", "Install");

    await (await agentButton(app(), "gemini", "Install")).click();
    expect(await alert(app())).toBeNull();
    await agentButton(app(), "gemini", "Installing...");
    await closePicker(app());
    writeFileSync(join(app().home, "let-gemini-fail"), "");
    // The install ends while the picker is closed.
    await app().driver.wait(async () => !app().descendants().some((process) => process.name === "npm"), 15000, "npm runs on");
    await openWithCards(app());
    await app().driver.wait(async () => (await alert(app())) !== null, 15000, "the failure was lost");
    expect(await alert(app())).toBe("npm ERR! 404 Not Found - @google/gemini-cli");
  });
});
