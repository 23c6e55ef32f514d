import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useApp, type App } from "./harness";
import { seedWorkspaces, startFromPicker, typeInto, waitForText } from "./workbench";

// What agents print (status bullets, tree connectors, boxes, emoji) and text in Chinese, Japanese and Korean,
// each character with the cells it takes.
const lines = ["⏺ ✻ ⎿ ✓ ✗ ● ◆ ▶ ⚡ ❯ … ╭─╮ ░▒▓█", "🚀 ✨ 🎉 👍 🔥", "日本語 中文 한국어"];
const wide = new Set([..."⚡🚀✨🎉👍🔥日本語中文한국어"]);
const MISSING = "\uffff";

// The same line with every character replaced by U+FFFF, which no font draws: the missing-glyph box lands in
// exactly the cells the character would take.
function asMissingGlyphs(line: string): string {
  return [...line].map((char) => (char === " " ? " " : MISSING + (wide.has(char) ? " " : ""))).join("");
}

interface Cell {
  char: string;
  row: number;
  col: number;
  width: number;
}

// Where each character of the screen's first rows sits in the widget's buffer.
async function screenCells(app: App, sessionId: string, rows: number): Promise<Cell[]> {
  return app.driver.executeScript<Cell[]>(
    `const { term } = window.__KESTROW_AUTOMATION__.terminal(arguments[0]);
     const buffer = term.buffer.active;
     const cells = [];
     for (let row = 0; row < arguments[1]; row++) {
       const line = buffer.getLine(buffer.viewportY + row);
       for (let col = 0; col < term.cols; col++) {
         const cell = line.getCell(col);
         const char = cell.getChars();
         if (char && char !== " ") cells.push({ char, row, col, width: cell.getWidth() });
       }
     }
     return cells;`,
    sessionId,
    rows,
  );
}

// The pixels the widget drew in each cell span, read back from its canvases once the next frames are out;
// also whether the span shows anything but the background.
async function drawnCells(app: App, sessionId: string, cells: Cell[]): Promise<{ pixels: string; inked: boolean }[]> {
  return app.driver.executeAsyncScript(
    `const [sessionId, cells, done] = arguments;
     const { term } = window.__KESTROW_AUTOMATION__.terminal(sessionId);
     const screen = document.querySelector("#terminal-" + sessionId + " .xterm-screen");
     requestAnimationFrame(() => requestAnimationFrame(() => {
       const layers = [...screen.querySelectorAll("canvas")];
       const width = layers[0].width, height = layers[0].height;
       const flat = document.createElement("canvas");
       flat.width = width;
       flat.height = height;
       const context = flat.getContext("2d");
       for (const layer of layers) context.drawImage(layer, 0, 0, width, height);
       const cellWidth = width / term.cols, cellHeight = height / term.rows;
       // The first row ends long before the right edge, which shows the background.
       const background = context.getImageData(width - 1, 0, 1, 1).data;
       done(cells.map(({ row, col, width: span }) => {
         const { data } = context.getImageData(
           Math.round(col * cellWidth), Math.round(row * cellHeight),
           Math.round(span * cellWidth), Math.round(cellHeight));
         let inked = false;
         for (let i = 0; i < data.length && !inked; i += 4)
           inked = data[i] !== background[0] || data[i + 1] !== background[1] || data[i + 2] !== background[2];
         return { pixels: Array.from(data).join(","), inked };
       }));
     }));`,
    sessionId,
    cells,
  );
}

describe("characters agents print in a terminal", () => {
  const app = useApp({ env: { PATH: "/usr/local/bin:/usr/bin:/bin", KESTROW_SHELL: "/bin/bash" } });

  it("are drawn with a glyph of their own, wide ones in two cells with the grid kept aligned", async () => {
    const folder = join(app().home, "glyphs");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "glyphs.txt"), lines.join("\n") + "\n");
    writeFileSync(join(folder, "missing.txt"), lines.map(asMissingGlyphs).join("\n") + "\n");
    await seedWorkspaces(app(), [{ id: "ws-glyphs", name: "Glyphs", path: folder }]);
    const session = await startFromPicker(app(), "shell");

    // Each line's characters, in order, at the columns their widths give.
    const expected = lines.flatMap((line, row) => {
      let col = 0;
      return [...line].flatMap((char) => {
        const width = wide.has(char) ? 2 : 1;
        const cell = { char, row, col, width };
        col += width;
        return char === " " ? [] : [cell];
      });
    });
    await typeInto(app(), session, "clear; cat glyphs.txt");
    await waitForText(app(), session, "한국어");
    const cells = await screenCells(app(), session, lines.length);
    expect(cells).toEqual(expected);
    const drawn = await drawnCells(app(), session, cells);

    await typeInto(app(), session, "clear; cat missing.txt");
    const missing = expected.map((cell) => ({ ...cell, char: MISSING, width: 1 }));
    let shown: Cell[] = [];
    await app()
      .driver.wait(async () => {
        shown = await screenCells(app(), session, lines.length);
        return shown.length >= missing.length && shown.every((cell) => cell.char === MISSING);
      }, 10000)
      .catch(() => undefined);
    expect(shown).toEqual(missing);
    const boxes = await drawnCells(app(), session, cells);

    const boxed = cells.filter((_, index) => drawn[index].pixels === boxes[index].pixels).map((cell) => cell.char);
    const blank = cells.filter((_, index) => !drawn[index].inked).map((cell) => cell.char);
    expect({ boxed, blank }).toEqual({ boxed: [], blank: [] });
    // The comparison means something only when the box itself is drawn.
    expect(boxes.every((box) => box.inked)).toBe(true);
  });
});
