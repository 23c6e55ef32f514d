// The main page's dialogs and popovers, opened and closed as a user does, and what the page still does once
// they are closed: the animations it runs and the changes it makes to its document while nobody touches it.
import { By } from "selenium-webdriver";
import { clickWhenReady, type App } from "./harness";

interface Overlay {
  name: string;
  open(app: App): Promise<void>;
  close(app: App): Promise<void>;
}

const byText = (tag: string, text: string) => By.xpath(`//${tag}[normalize-space()='${text}']`);

async function closeModal(app: App) {
  await app.click("[role=dialog] button[aria-label=Close]");
}

async function waitForNoDialog(app: App, name: string) {
  await app.driver.wait(
    async () => (await app.driver.findElements(By.css("[role=dialog], [role=menu]"))).length === 0,
    5000,
    `${name} is still open`,
  );
}

const settingsTabs = ["Storage", "Theme", "Pet", "Help", "Updates"];

/**
 * Every overlay the page offers with one workspace of four terminals on screen, each shown with the parts a
 * user looks at. The agent picker is not among them: starting each terminal opened and closed it.
 */
export const overlays: Overlay[] = [
  {
    name: "settings dialog with each tab",
    async open(app) {
      await app.click("button[aria-label=Settings]");
      for (const tab of settingsTabs) await clickWhenReady(app.driver, byText("*[@role='tab']", tab));
    },
    close: closeModal,
  },
  {
    name: "help",
    open: (app) => app.click("header button:has(svg.lucide-circle-question-mark)"),
    close: closeModal,
  },
  { name: "OpenSpec dialog", open: (app) => app.click("button[aria-label=OpenSpec]"), close: closeModal },
  {
    name: "skill management",
    open: (app) => app.click("button[aria-label='Skill management']"),
    close: (app) => app.click("button[aria-label='Close skill management']"),
  },
  {
    name: "prompt library",
    open: (app) => app.click("header button[aria-label='Prompt library']"),
    close: (app) => app.click("button[aria-label='Close prompt library']"),
  },
  {
    name: "activity feed",
    open: (app) => app.click("button[aria-label='AI Activity']"),
    close: (app) => app.click("button[aria-label='AI Activity']"),
  },
  {
    name: "Git Lens",
    open: (app) => app.click("header button[aria-label='Git Lens']"),
    close: (app) => app.click("button[aria-label='Close Git Lens']"),
  },
  { name: "new workspace dialog", open: (app) => app.click("button[aria-label='New Workspace']"), close: closeModal },
  {
    name: "workspace menu",
    open: (app) => app.click("button[aria-label='Workspace menu']"),
    close: (app) => app.click("button[aria-label='Workspace menu']"),
  },
  {
    name: "edit workspace dialog",
    async open(app) {
      await app.click("button[aria-label='Workspace menu']");
      await clickWhenReady(app.driver, byText("button", "Edit"));
    },
    close: closeModal,
  },
];

/** Opens and closes each overlay in turn, waiting until it has gone. */
export async function openAndCloseEveryOverlay(app: App): Promise<void> {
  for (const overlay of overlays) {
    await overlay.open(app);
    await app.driver.wait(
      async () => (await app.driver.findElements(By.css("[role=dialog], [role=menu]"))).length > 0,
      5000,
      `${overlay.name} did not open`,
    );
    await overlay.close(app);
    await waitForNoDialog(app, overlay.name);
  }
}

/** The page's running and filling animations, each as its name and the classes of what it animates. */
export async function pageAnimations(app: App): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `return document.getAnimations().map((animation) =>
       (animation.animationName ?? animation.transitionProperty ?? "script animation") + " on " +
       (animation.effect?.target?.getAttribute?.("class") ?? "?"));`,
  );
}

/**
 * The changes made to the page's document over `ms` idle milliseconds, outside what may change while
 * nothing happens: the resource monitor's two figures and the terminals' cursors.
 */
export async function idleDocumentChanges(app: App, ms: number): Promise<string[]> {
  return app.driver.executeAsyncScript<string[]>(
    `const [ms, done] = arguments;
     const mayChange = (node) => {
       const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
       return element?.closest("[data-testid=resource-monitor], [data-terminal-host] .xterm-rows") != null;
     };
     const describe = (node) => {
       const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
       return element ? element.tagName.toLowerCase() + "." + String(element.className).split(" ").join(".") : "?";
     };
     const changes = [];
     const observer = new MutationObserver((records) => {
       for (const record of records)
         if (!mayChange(record.target))
           changes.push(record.type + (record.attributeName ? " " + record.attributeName : "") + " at " + describe(record.target));
     });
     observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
     setTimeout(() => { observer.disconnect(); done(changes); }, ms);`,
    ms,
  );
}
