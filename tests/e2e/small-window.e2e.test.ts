import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, useApp, type App } from "./harness";
import { agentButton, dismissOfferedPicker, fakeTools, openPicker, seedWorkspaces } from "./workbench";

// An npm whose install fails with a long report, as a registry that answers 404 for every package does.
const tools = fakeTools({
  npm: `for i in $(seq 1 40); do echo "npm ERR! 404 Not Found - GET https://registry.example/@scope%2fpackage-$i" >&2; done
exit 1`,
});

async function windowSize(app: App, width: number, height: number) {
  await app.driver.manage().window().setRect({ width, height, x: 0, y: 0 });
  await app.driver.wait(
    async () => (await app.driver.executeScript<number>("return window.innerWidth")) === width,
    5000,
    `the window did not become ${width} wide`,
  );
}

/** The boxes that do not fit, as the page measures them: each a short description, empty when all fit. */
function misfits(app: App, script: string): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `const misfits = [];
     const box = (element) => element.getBoundingClientRect();
     const fail = (what) => misfits.push(what);
     ${script}
     return misfits;`,
  );
}

describe("the window at its smallest", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  it("fits the terminal header, the panes' pills, the skills' failure, Git Lens's header and the picker's install error", async () => {
    // A repository mid-merge, so that the Git Lens header also shows "Resolve Conflicts".
    const repo = join(app().home, "kestrow-layout-project");
    mkdirSync(repo);
    const git = (...args: string[]) => execFileSync("git", args, { cwd: repo, stdio: "pipe" });
    git("init", "-q", "-b", "main");
    git("config", "user.name", "Alexandra Montgomery-Featherstonehaugh");
    git("config", "user.email", "a@example.com");
    const commit = (text: string) => {
      writeFileSync(join(repo, "a.txt"), `${text}\n`);
      git("add", "a.txt");
      git("commit", "-q", "-m", `${text}: a subject long enough to be cut short in a narrow row`);
    };
    commit("base");
    git("switch", "-q", "-c", "feature/a-rather-long-branch-name");
    commit("theirs");
    git("switch", "-q", "main");
    commit("ours");
    expect(() => git("merge", "feature/a-rather-long-branch-name")).toThrow();
    // The same history, not mid-merge, so that its header shows no "Resolve Conflicts".
    const plain = join(app().home, "kestrow-plain-project");
    execFileSync("git", ["clone", "-q", "--no-local", repo, plain], { stdio: "pipe" });
    execFileSync("git", ["switch", "-q", "-c", "feature/another-rather-long-branch-name"], { cwd: plain, stdio: "pipe" });
    execFileSync("git", ["config", "user.name", "Alexandra Montgomery-Featherstonehaugh"], { cwd: plain, stdio: "pipe" });
    const missing = "/tmp/a/project/folder/that/is/not/there/with/a/long/name/for/the/skills/panel/to/show";
    // Four terminals named after the branches they were opened on, as Git Lens names them.
    const sessions = ["feature/sign-in-page", "feature/billing-export", "fix/session-timeout", "chore/update-deps"].map(
      (title, index) => ({ id: `s-${index}`, workspaceId: "ws-a", title, createdAt: new Date().toISOString() }),
    );
    expect((await app().invoke("save_terminals", { data: JSON.stringify({ sessions, activeSessionId: "s-0" }) })).ok).toBe(true);
    await seedWorkspaces(app(), [
      { id: "ws-a", name: "Alpha", path: repo },
      { id: "ws-b", name: "Missing", path: missing },
      { id: "ws-c", name: "Plain", path: plain },
    ]);
    await windowSize(app(), 800, 600);
    await app().driver.wait(
      async () => (await app().driver.findElements(By.css("[data-visible=true] .xterm-screen"))).length === 4,
      15000,
      "the four terminals did not start",
    );

    expect.soft(
      await misfits(
        app(),
        `const font = [...document.querySelectorAll("span")].find((span) => span.textContent.startsWith("Font: "));
         if (box(font).height > 20) fail("the font size wraps");
         const tabs = document.querySelector("[role=tablist]");
         if (tabs.scrollWidth > tabs.clientWidth) fail("the tabs scroll");
         for (const title of tabs.querySelectorAll(".truncate")) if (box(title).width < 40) fail("a tab's title is cut to " + box(title).width + " px");
         for (const pane of document.querySelectorAll("[data-session-id][data-visible=true]")) {
           const pill = pane.querySelector(".rounded-full.absolute");
           const screen = pane.querySelector(".xterm-screen");
           if (box(pill).left < box(pane).left || box(pill).right > box(pane).right) fail("a pill is wider than its pane");
           if (box(pill).bottom > box(screen).top) fail("a pill covers the terminal's first row");
         }`,
      ),
    ).toEqual([]);

    await app().click("[data-workspace-id='ws-b']");
    await dismissOfferedPicker(app());
    await app().click("header button[aria-label='Skill management']");
    await app().driver.wait(
      async () => (await app().driver.executeScript<boolean>(`return document.querySelector("[role=dialog]")?.textContent.includes("Failed to load skills.")`)),
      10000,
      "the skills panel shows no failure",
    );
    expect.soft(
      await misfits(
        app(),
        `const dialog = document.querySelector("[role=dialog][aria-label='Skill management']");
         const texts = document.createTreeWalker(dialog, NodeFilter.SHOW_TEXT);
         while (texts.nextNode()) {
           if (texts.currentNode.nodeValue !== "Failed to load skills.") continue;
           const range = document.createRange();
           range.selectNodeContents(texts.currentNode);
           const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
           if (lines > 1) fail("the failure is squeezed onto " + lines + " lines");
         }`,
      ),
    ).toEqual([]);
    await app().click("button[aria-label='Close skill management']");

    await windowSize(app(), 1200, 800);
    await app().click("[data-workspace-id='ws-a']");
    await app().click("header button[aria-label='Git Lens']");
    await app().find("button[aria-label='Close Git Lens']");
    await app().driver.wait(
      async () => (await app().driver.executeScript<boolean>(`return document.querySelector("[role=dialog][aria-label='Git Lens']").textContent.includes("Alexandra")`)),
      10000,
      "Git Lens shows no summary",
    );
    await app().find("button.animate-pulse");
    expect.soft(
      await misfits(
        app(),
        `const panel = document.querySelector("[role=dialog][aria-label='Git Lens']");
         const header = panel.firstElementChild;
         if (header.scrollWidth > header.clientWidth) fail("the header overflows");
         for (const control of header.querySelectorAll("button, select"))
           if (box(control).right > box(panel).right || box(control).left < box(panel).left) fail("outside the panel: " + (control.textContent || control.title));`,
      ),
    ).toEqual([]);

    // At the smallest window, mid-merge and not: the facts on one line, whole buttons, and every commit row whole.
    await windowSize(app(), 800, 600);
    for (const workspace of ["ws-a", "ws-c"]) {
      if (workspace !== "ws-a") {
        await app().click(`[data-workspace-id='${workspace}']`);
        await dismissOfferedPicker(app());
        await app().click("header button[aria-label='Git Lens']");
      }
      await app().driver.wait(
        async () => (await app().driver.executeScript<boolean>(`return document.querySelector("[role=dialog][aria-label='Git Lens']")?.textContent.includes("Alexandra") === true`)),
        10000,
        "Git Lens shows no summary",
      );
      expect.soft(
        await misfits(
          app(),
          `const header = document.querySelector("[role=dialog][aria-label='Git Lens']").firstElementChild;
           const middles = [...header.querySelectorAll("button, select, span")].filter((item) => box(item).height > 0)
             .map((item) => box(item).top + box(item).height / 2).sort((a, b) => a - b);
           const lines = middles.filter((middle, index) => index === 0 || middle - middles[index - 1] > 8).length;
           if (lines > 2) fail("the header takes " + lines + " lines");
           const facts = header.firstElementChild;
           if (facts.scrollWidth > facts.clientWidth) fail("the facts scroll");
           for (const chip of facts.querySelectorAll(":scope > div")) if (chip.scrollWidth > chip.clientWidth) fail("a chip cuts its content: " + chip.textContent);
           for (const icon of facts.querySelectorAll("svg")) if (box(icon).width < 14) fail("an icon is squeezed to " + box(icon).width + " px");
           if (header.scrollWidth > header.clientWidth) fail("the header overflows");`,
        ),
        workspace,
      ).toEqual([]);
      for (const tab of ["History", "Graph"]) {
        await clickWhenReady(app().driver, By.xpath(`//button[@role="tab"][normalize-space()="${tab}"]`));
        await app().find("[role=dialog][aria-label='Git Lens'] button[aria-label^='Cherry-pick ']");
        expect.soft(
          await misfits(
            app(),
            `for (const button of document.querySelectorAll("[role=dialog][aria-label='Git Lens'] button[aria-label^='Cherry-pick ']")) {
               const row = button.parentElement;
               const subject = row.querySelector(".text-sm");
               if (box(button).right > box(row).right || box(row).right > box(row.closest("[role=dialog]")).right) fail("a row cuts off " + button.title);
               if (subject.scrollWidth > subject.clientWidth && box(subject).width < 150) fail("a subject is cut to " + Math.round(box(subject).width) + " px");
             }`,
          ),
          `${workspace} ${tab}`,
        ).toEqual([]);
      }
      await app().click("button[aria-label='Close Git Lens']");
    }

    await windowSize(app(), 800, 600);
    await app().click("[data-workspace-id='ws-b']");
    await openPicker(app());
    await (await agentButton(app(), "gemini", "Install")).click();
    await app().find("[aria-labelledby=agent-picker-title] [role=alert]", 20000);
    expect.soft(
      await misfits(
        app(),
        `const panel = document.querySelector("[aria-labelledby=agent-picker-title]");
         if (box(panel).top < 0 || box(panel).bottom > innerHeight) fail("the picker runs out of the window");`,
      ),
    ).toEqual([]);
  });
});
