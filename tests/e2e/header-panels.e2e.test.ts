import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { promptTemplates } from "../../components/prompts/prompt-templates";
import { clickWhenReady, useApp, waitUntil, type App } from "./harness";
import { DRAWER } from "./review-drawer";
import {
  activateWorkspace,
  dismissOfferedPicker,
  fakeTools,
  seedWorkspaces,
  startFromPicker,
  typeInto,
  visibleSessionIds,
  waitForText,
} from "./workbench";

// A fake claude that writes a file for each prompt and comes back to its idle screen.
const tools = fakeTools({
  claude: `if [ "$1" = "--version" ]; then echo "1.0.33 (Claude Code)"; exit 0; fi
echo "Claude Code v1.0.33 (fake)"
while IFS= read -r prompt; do
  echo "written by the fake agent" > notes.md
  echo "Baked for 1s"
  echo "  accept edits on (shift+tab to cycle)"
done`,
});

interface StoredItem {
  kind: string;
  read: boolean;
}

function storedItems(app: App): StoredItem[] {
  const file = join(app.home, "data", "com.kestrow.app", "activity.json");
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")).items : [];
}

const feedButton = By.css("button[aria-label='AI Activity']");

describe("the header's panels", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  function project(name: string): string {
    const folder = join(app().home, name);
    mkdirSync(folder, { recursive: true });
    return folder;
  }

  it("counts an agent run's items and takes the user to its workspace and terminal", async () => {
    await seedWorkspaces(app(), [
      { id: "ws-agent", name: "Agents", path: project("agents") },
      { id: "ws-other", name: "Other", path: project("other") },
    ]);
    const id = await startFromPicker(app(), "claude");
    await waitForText(app(), id, "Claude Code v1.0.33 (fake)");
    await typeInto(app(), id, "write the notes");
    await app().driver.wait(async () => (await app().text("button[aria-label='AI Activity']")).endsWith("2"), 15000);

    await activateWorkspace(app(), "ws-other");
    await dismissOfferedPicker(app());
    await clickWhenReady(app().driver, feedButton);
    const panel = await app().find("[role=dialog][aria-label='AI Activity']");
    const rows = await panel.findElements(By.css("button .truncate.text-sm"));
    expect(await Promise.all(rows.map((row) => row.getAttribute("textContent")))).toEqual([
      "Claude Code generated notes.md",
      "Agents - Claude Code finished",
    ]);

    await rows[1].click();
    await app().driver.wait(async () => (await visibleSessionIds(app())).includes(id), 5000);
    const activeTab = await app().find("[role=tab][aria-selected=true]");
    expect(await activeTab.getAttribute("textContent")).toBe("Claude Code");
    await app().driver.wait(async () => storedItems(app()).find((item) => item.kind === "terminal-completed")?.read, 5000);
    expect(await app().driver.findElements(By.css("[role=dialog][aria-label='AI Activity']"))).toHaveLength(0);

    // The file's item opens the closed review drawer on that file, the filter set to its path.
    await clickWhenReady(app().driver, feedButton);
    await clickWhenReady(
      app().driver,
      By.xpath("//*[@role='dialog'][@aria-label='AI Activity']//button[.//*[normalize-space()='Claude Code generated notes.md']]"),
    );
    const filter = By.css(`${DRAWER} input[placeholder='Filter files...']`);
    // The filter belongs to the drawer's file preview, which the item turns the drawer to once it is open.
    await waitUntil(
      app().driver,
      async () =>
        !(await app().driver.executeScript<boolean>(`return document.querySelector("${DRAWER}").hasAttribute("inert")`)) &&
        (await (await app().driver.findElements(filter))[0]?.getAttribute("value")) === "notes.md",
      15000,
      "the drawer did not open on notes.md",
    );
  });

  it("puts a copied prompt on the X clipboard exactly", async () => {
    await clickWhenReady(app().driver, By.css("button[aria-label='Prompt library']"));
    await clickWhenReady(app().driver, By.css("button[aria-label='Copy ADR writer prompt']"));
    await app().find("button[aria-label='Copy ADR writer prompt'] .text-tone-green");
    const clipboard = execFileSync("xclip", ["-o", "-selection", "clipboard"], { encoding: "utf8" });
    expect(clipboard).toBe(promptTemplates.find((template) => template.id === "adr-writer")!.prompt);
  });
});
