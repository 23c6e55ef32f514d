import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { By, Key, type WebElement } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, locate, useApp, type App } from "./harness";
import { seedWorkspaces, startFromPicker } from "./workbench";

interface DialogCase {
  /** The dialog's accessible name. */
  name: string;
  /** What the user clicks to open it. */
  opener: By;
  /** Opens what the opener lies in. */
  before?: By;
  /** The control named to take the focus when the dialog opens. */
  focused?: string;
  /** What takes the focus back when the dialog closes, where that is not its opener. */
  returnsTo?: By;
  close: By;
  escapeCloses: boolean;
  /** Closes what the opener lay in. */
  after?: By;
}

const css = (selector: string) => By.css(selector);
const button = (text: string) => By.xpath(`//button[normalize-space()='${text}']`);
const crossOf = (name: string) => By.xpath(`//*[@role='dialog'][.//h2[normalize-space()='${name}']]//button[@aria-label='Close']`);

const dialogs: DialogCase[] = [
  { name: "Settings", opener: css("button[aria-label=Settings]"), close: crossOf("Settings"), escapeCloses: false },
  {
    name: "Settings",
    opener: css("header button:has(svg.lucide-circle-question-mark)"),
    close: crossOf("Settings"),
    escapeCloses: false,
  },
  { name: "OpenSpec", opener: css("header button[aria-label=OpenSpec]"), close: crossOf("OpenSpec"), escapeCloses: false },
  {
    name: "Prompt library",
    opener: css("header button[aria-label='Prompt library']"),
    focused: "input[placeholder='Search prompts...']",
    close: css("button[aria-label='Close prompt library']"),
    escapeCloses: true,
  },
  {
    name: "Skill management",
    opener: css("header button[aria-label='Skill management']"),
    focused: "input[placeholder='Search skills...']",
    close: css("button[aria-label='Close skill management']"),
    escapeCloses: true,
  },
  { name: "Git Lens", opener: css("header button[aria-label='Git Lens']"), close: css("button[aria-label='Close Git Lens']"), escapeCloses: false },
  {
    name: "New Workspace",
    opener: css("button[aria-label='New Workspace']"),
    focused: "input[placeholder='My Project']",
    close: crossOf("New Workspace"),
    escapeCloses: false,
  },
  {
    name: "OpenSpec",
    before: css("button[aria-label='New Workspace']"),
    opener: button("(not installed - install)"),
    close: crossOf("OpenSpec"),
    escapeCloses: false,
    after: crossOf("New Workspace"),
  },
  // Its menu entry goes with the menu, so the menu's button takes the focus back.
  {
    name: "Edit Workspace",
    before: css("[data-workspace-id='ws-a'] button[aria-label='Workspace menu']"),
    opener: By.xpath("//*[@role='menu']//button[normalize-space()='Edit']"),
    returnsTo: css("[data-workspace-id='ws-a'] button[aria-label='Workspace menu']"),
    close: crossOf("Edit Workspace"),
    escapeCloses: false,
  },
  // The question before a delete that would end the workspace's terminal: Cancel takes the focus.
  {
    name: "Delete workspace",
    before: css("[data-workspace-id='ws-a'] button[aria-label='Workspace menu']"),
    opener: By.xpath("//*[@role='menu']//button[normalize-space()='Delete']"),
    focused: "[role=dialog][aria-describedby] button:not([aria-label])",
    returnsTo: css("[data-workspace-id='ws-a'] button[aria-label='Workspace menu']"),
    close: crossOf("Delete workspace"),
    escapeCloses: true,
  },
  { name: "Choose AI Terminal", opener: css("button[title='New AI terminal']"), close: button("Close"), escapeCloses: false },
];

// Where the focus is, seen from the dialog called `name`: inside it, or the element it is.
function focusState(app: App, name: string, element?: WebElement) {
  return app.driver.executeScript<{ inside: boolean; isElement: boolean; visible: boolean; tabbable: number; open: boolean }>(
    `const [name, element] = arguments;
     const dialog = [...document.querySelectorAll("[role=dialog]")].find((candidate) => {
       const title = candidate.getAttribute("aria-label") ?? document.getElementById(candidate.getAttribute("aria-labelledby"))?.textContent;
       return title === name;
     });
     const tabbable = dialog
       ? [...dialog.querySelectorAll("button, input, select, textarea, a[href], [tabindex]")].filter(
           (control) => control.tabIndex >= 0 && !control.disabled && control.getClientRects().length > 0).length
       : 0;
     return { open: Boolean(dialog), inside: Boolean(dialog?.contains(document.activeElement)),
              isElement: document.activeElement === element, visible: document.activeElement.matches(":focus-visible"),
              tabbable };`,
    name,
    element,
  );
}

async function press(app: App, ...keys: string[]) {
  await app.driver.actions().sendKeys(...keys).perform();
}

describe("dialogs and the keyboard focus", () => {
  const app = useApp({ env: { KESTROW_SHELL: "/bin/bash" } });

  it("take the focus when they open, hold it through Tab, Shift+Tab and a terminal's focus behind them, and give it back when they close", async () => {
    // Every dialog here is opened with the mouse: from the first Tab on, the focus still draws its ring.
    const project = join(app().home, "project");
    mkdirSync(project);
    await seedWorkspaces(app(), [{ id: "ws-a", name: "Alpha", path: project }]);
    const terminal = await startFromPicker(app(), "shell");

    for (const dialog of dialogs) {
      const label = `${dialog.name} opened by ${dialog.opener}`;
      if (dialog.before) await clickWhenReady(app().driver, dialog.before);
      const opener = await locate(app().driver, dialog.opener);
      const returnTarget = dialog.returnsTo ? await locate(app().driver, dialog.returnsTo) : opener;
      await clickWhenReady(app().driver, dialog.opener);
      await app().driver.wait(async () => (await focusState(app(), dialog.name)).inside, 5000, `${label}: the focus stayed outside`);
      if (dialog.focused) {
        const control = await app().find(dialog.focused);
        expect((await focusState(app(), dialog.name, control)).isElement, `${label}: ${dialog.focused} has the focus`).toBe(true);
      }

      const { tabbable } = await focusState(app(), dialog.name);
      for (const key of [Key.TAB, Key.chord(Key.SHIFT, Key.TAB)]) {
        for (let step = 0; step < tabbable + 2; step++) {
          await press(app(), key);
          const { inside, visible } = await focusState(app(), dialog.name);
          const where = `${label}: step ${step} of ${key === Key.TAB ? "Tab" : "Shift+Tab"}`;
          expect(inside, where).toBe(true);
          expect(visible, `${where} draws no focus ring`).toBe(true);
        }
      }

      // A script focusing the terminal behind (a focus that was due when the dialog opened) does not take the keys.
      await app().driver.executeScript("document.querySelector(`#terminal-${arguments[0]} textarea`).focus()", terminal);
      expect((await focusState(app(), dialog.name)).inside, `${label}: a terminal behind took the focus`).toBe(true);

      await press(app(), Key.ESCAPE);
      await new Promise((done) => setTimeout(done, 300));
      expect((await focusState(app(), dialog.name)).open, `${label}: open after Escape`).toBe(!dialog.escapeCloses);
      if (!dialog.escapeCloses) await clickWhenReady(app().driver, dialog.close);
      await app().driver.wait(async () => !(await focusState(app(), dialog.name)).open, 5000, `${label}: did not close`);
      expect((await focusState(app(), dialog.name, returnTarget)).isElement, `${label}: the focus went back to its opener`).toBe(true);
      if (dialog.after) await clickWhenReady(app().driver, dialog.after);
    }
  });
});
