// What the user types and selects in a terminal, with real key and pointer input, as an X terminal takes it.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, useApp, type App } from "./harness";
import { seedWorkspaces, startFromPicker, typeInto, waitForText } from "./workbench";
import { focusAppWindow, middleClickAt, offerSelection, pressKeys, readSelection, typeKeys } from "./x-input";

// Where a cell of the terminal's screen is, as an offset from the centre of its screen element (WebDriver's
// origin for a move) and as a point of the X screen.
async function cellAt(app: App, sessionId: string, col: number, row: number) {
  const screen = await app.find(`#terminal-${sessionId} .xterm-screen`);
  const rect = await screen.getRect();
  const { rows, cols, screenX, screenY } = await app.driver.executeScript<Record<string, number>>(
    `const { term } = window.__KESTROW_AUTOMATION__.terminal(arguments[0]);
     return { rows: term.rows, cols: term.cols, screenX: window.screenX, screenY: window.screenY };`,
    sessionId,
  );
  const x = ((col + 0.5) * rect.width) / cols;
  const y = ((row + 0.5) * rect.height) / rows;
  return {
    screen,
    offset: { x: Math.round(x - rect.width / 2), y: Math.round(y - rect.height / 2) },
    onScreen: { x: screenX + rect.x + x, y: screenY + rect.y + y },
  };
}

type Cell = Awaited<ReturnType<typeof cellAt>>;

// Selects with the left button from one cell to another, as a mouse drag does.
async function dragBetween(app: App, from: Cell, to: Cell): Promise<void> {
  await app.driver
    .actions({ async: true })
    .move({ origin: from.screen, ...from.offset })
    .press()
    .move({ origin: to.screen, ...to.offset })
    .release()
    .perform();
}

// The row of the screen whose text is `text`.
function rowOf(app: App, sessionId: string, text: string): Promise<number> {
  return app.driver.executeScript<number>(
    `const { term } = window.__KESTROW_AUTOMATION__.terminal(arguments[0]);
     const buffer = term.buffer.active;
     for (let y = 0; y < term.rows; y++) if (buffer.getLine(buffer.viewportY + y).translateToString(true) === arguments[1]) return y;
     return -1;`,
    sessionId,
    text,
  );
}

async function waitForSelection(app: App, selection: "primary" | "clipboard", text: string) {
  let seen: string | null = null;
  await app.driver
    .wait(async () => (seen = readSelection(selection)) === text, 10000)
    .catch(() => expect(seen, `the ${selection} selection`).toBe(text));
}

describe("typing and selecting in a terminal", () => {
  const app = useApp({ env: { KESTROW_SHELL: "/bin/bash" } });

  async function shellIn(name: string): Promise<{ id: string; folder: string }> {
    const folder = join(app().home, name);
    mkdirSync(folder, { recursive: true });
    await seedWorkspaces(app(), [{ id: `ws-${name}`, name, path: folder }]);
    return { id: await startFromPicker(app(), "shell"), folder };
  }

  it("hands the program each typed line exactly once, in any script and with emoji", async () => {
    const { id, folder } = await shellIn("typed");
    await typeInto(app(), id, "cat > typed.txt");
    // Emoji right after other text that is not ASCII, emoji in a row, a lone one, letters of several scripts,
    // a skin-tone modifier, and ASCII between them.
    const lines = ["é ü 日本語 🙂", "🙂🙂", "é x 🙂", "é🙂", "🙂", "Ελληνικά русский", "עברית 한국어", "a👍🏽b ok", "plain ascii"];
    focusAppWindow(app());
    for (const line of lines) {
      typeKeys(line);
      pressKeys("Return");
    }
    // The same through WebDriver's keys, which the page gets without the X keyboard.
    await typeInto(app(), id, "über Straße 中文");
    pressKeys("ctrl+d");
    const file = join(folder, "typed.txt");
    const expected = [...lines, "über Straße 中文"].map((line) => `${line}\n`).join("");
    // The shell takes a line again once cat has ended.
    await typeInto(app(), id, "echo ended-$((2*3))");
    await waitForText(app(), id, /^ended-6$/m);
    expect(readFileSync(file, "utf8")).toBe(expected);
  });

  it("puts a mouse selection on PRIMARY and copies it with Ctrl+Shift+C, Ctrl+Insert and the menu", async () => {
    const { id } = await shellIn("selection");
    await typeInto(app(), id, "clear; printf 'alpha beta\\ngamma delta\\n'");
    await waitForText(app(), id, /^gamma delta$/m);
    const row = await rowOf(app(), id, "alpha beta");
    const from = await cellAt(app(), id, 0, row);
    // Up to the end of "gamma" on the next row.
    const to = await cellAt(app(), id, 5, row + 1);
    await dragBetween(app(), from, to);
    const selected = "alpha beta\ngamma";
    await waitForSelection(app(), "primary", selected);

    for (const chord of [[Key.CONTROL, Key.SHIFT, "c"], [Key.CONTROL, Key.INSERT]]) {
      offerSelection("clipboard", "something else");
      const keys = app().driver.actions({ async: true });
      for (const key of chord) keys.keyDown(key);
      for (const key of chord.reverse()) keys.keyUp(key);
      await keys.perform();
      await waitForSelection(app(), "clipboard", selected);
    }

    // The menu of a right click copies the selection too, and gives the terminal the keys back.
    offerSelection("clipboard", "something else");
    await app().driver.actions({ async: true }).move({ origin: from.screen, ...from.offset }).contextClick().perform();
    await clickWhenReady(app().driver, By.xpath("//*[@role='menu']//button[normalize-space()='Copy']"));
    await waitForSelection(app(), "clipboard", selected);
    // After WebDriver's actions, its keys reach the page without Shift: commands of plain keys only.
    await app().driver.actions({ async: true }).sendKeys("echo copied-back", Key.ENTER).perform();
    await waitForText(app(), id, /^copied-back$/m);

    // Ctrl+C still interrupts the program.
    await typeInto(app(), id, "sleep 30; echo slept");
    await app().driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys("c").keyUp(Key.CONTROL).perform();
    await typeInto(app(), id, "echo interrupted-now");
    expect(await waitForText(app(), id, /^interrupted-now$/m, 5000)).not.toMatch(/^slept$/m);
  });

  it("pastes PRIMARY where the middle button clicks, whichever program owns it, and the clipboard from the menu", async () => {
    const { id, folder } = await shellIn("middle");
    await typeInto(app(), id, "clear; printf 'alpha beta\\n'; cat > pasted.txt");
    await waitForText(app(), id, /^alpha beta$/m);
    const row = await rowOf(app(), id, "alpha beta");
    const from = await cellAt(app(), id, 0, row);
    // Up to the end of "beta": the cell the drag ends in is not selected.
    const to = await cellAt(app(), id, 10, row);
    const pasteAt = await cellAt(app(), id, 20, row + 2);
    focusAppWindow(app());

    // The terminal's own selection, which the web view serves on PRIMARY: pasted once, and again by a second
    // click, as the click leaves the selection where it was.
    await dragBetween(app(), from, to);
    await waitForSelection(app(), "primary", "alpha beta");
    for (let click = 0; click < 2; click++) {
      middleClickAt(pasteAt.onScreen);
      await waitForText(app(), id, new RegExp(`^(alpha beta\\n){${click + 1}}alpha beta$`, "m"));
      pressKeys("Return");
    }

    // Another program's selection, with a line break in it; the terminal's earlier selection does not take
    // PRIMARY back.
    const offered = "from another program\nits second line";
    offerSelection("primary", offered);
    middleClickAt(pasteAt.onScreen);
    await waitForText(app(), id, /^its second line$/m);
    pressKeys("Return");
    expect(readSelection("primary")).toBe(offered);

    // The menu's Paste takes the clipboard.
    offerSelection("clipboard", "from the clipboard");
    await app().driver.actions({ async: true }).move({ origin: from.screen, ...from.offset }).contextClick().perform();
    await clickWhenReady(app().driver, By.xpath("//*[@role='menu']//button[normalize-space()='Paste']"));
    await waitForText(app(), id, /^from the clipboard$/m);
    pressKeys("Return", "ctrl+d");

    // Plain keys: after the actions above, WebDriver's keys reach the page without Shift.
    await typeInto(app(), id, "echo cat-ended");
    await waitForText(app(), id, /^cat-ended$/m);
    expect(readFileSync(join(folder, "pasted.txt"), "utf8")).toBe(
      `alpha beta\nalpha beta\n${offered}\nfrom the clipboard\n`,
    );
  });

  it("opens a web or mail link a program printed in the desktop's browser, and nothing for another kind", async () => {
    const { id } = await shellIn("links");
    // The desktop's handler of web and mail links, as the desktop files and default-application list of the
    // app's XDG folders name it: a script that records what it was given.
    const opened = join(app().home, "opened.txt");
    const browser = join(app().home, "browser.sh");
    writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
    chmodSync(browser, 0o755);
    const schemes = ["http", "https", "mailto"].map((scheme) => `x-scheme-handler/${scheme}`);
    mkdirSync(join(app().home, "data", "applications"), { recursive: true });
    writeFileSync(
      join(app().home, "data", "applications", "recording-browser.desktop"),
      `[Desktop Entry]\nType=Application\nName=Recording browser\nExec=${browser} %u\nMimeType=${schemes.join(";")};\n`,
    );
    writeFileSync(
      join(app().home, "config", "mimeapps.list"),
      `[Default Applications]\n${schemes.map((scheme) => `${scheme}=recording-browser.desktop`).join("\n")}\n`,
    );

    const link = (uri: string, text: string) => `\\e]8;;${uri}\\e\\\\${text}\\e]8;;\\e\\\\`;
    await typeInto(
      app(),
      id,
      `clear; printf '${link("file:///etc/hostname", "file-link")} ${link("https://127.0.0.1:9/x?y=1", "web-link")} ${link("mailto:someone@example.invalid", "mail-link")}\\n'`,
    );
    await waitForText(app(), id, /^file-link web-link mail-link$/m);
    const row = await rowOf(app(), id, "file-link web-link mail-link");
    const before = await app().driver.getCurrentUrl();
    for (const col of [2, 12, 22]) {
      const cell = await cellAt(app(), id, col, row);
      await app().driver.actions({ async: true }).move({ origin: cell.screen, ...cell.offset }).pause(200).click().perform();
    }
    await app().driver.wait(() => existsSync(opened) && readFileSync(opened, "utf8").split("\n").length > 2, 10000);
    expect(readFileSync(opened, "utf8")).toBe("https://127.0.0.1:9/x?y=1\nmailto:someone@example.invalid\n");
    // No script dialog asked anything (the driver would refuse a script while one is open), and the window
    // stayed on its page.
    expect(await app().driver.getCurrentUrl()).toBe(before);
  });
});
