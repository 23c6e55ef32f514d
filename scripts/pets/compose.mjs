// Composes a pet's sprite sheet from its parts: text pixel grids (one character per art pixel, "." clear)
// coloured by the pet's palette. Every art pixel becomes a square block of BLOCK x BLOCK sheet pixels, so the
// sheet stays crisp when the page scales it with nearest-neighbour sampling. No dependencies: the sheet's
// pixels come back as one RGBA byte array.

import { grid } from "./grid.mjs";
import { effectPalette, eyeGlyphs, fx, mouthGlyphs } from "./parts.mjs";

export { grid };

export const CELL_WIDTH = 192;
export const CELL_HEIGHT = 208;
const COLUMNS = 8;
const ROWS = 9;
export const SHEET_WIDTH = CELL_WIDTH * COLUMNS;
export const SHEET_HEIGHT = CELL_HEIGHT * ROWS;
const BLOCK = 8;

const GRID_WIDTH = CELL_WIDTH / BLOCK; // 24 art pixels
const GRID_HEIGHT = CELL_HEIGHT / BLOCK; // 26 art pixels
const GROUND = 24; // the row below the feet

function width(part) {
  return part[0]?.length ?? 0;
}

// One frame per entry, in column order. Offsets are art pixels; `swing` picks the pose of the pet's extra
// part; `legs` is "stand", "tuck" or a step of the run cycle (0-3).
const rowFrames = {
  idle: [
    { dy: 0, eyes: "open", mouth: "smile", swing: 0 },
    { dy: 1, eyes: "open", mouth: "smile", swing: 0 },
    { dy: 1, eyes: "closed", mouth: "smile", swing: 1 },
    { dy: 1, eyes: "open", mouth: "smile", swing: 1 },
    { dy: 0, eyes: "open", mouth: "smile", swing: 1 },
    { dy: 0, eyes: "right", mouth: "smile", swing: 0 },
  ],
  "running-right": [0, 1, 2, 3, 0, 1, 2, 3].map((step, n) => ({
    dx: 1,
    dy: step % 2,
    legs: step,
    eyes: "right",
    mouth: "open",
    swing: step < 2 ? 0 : 1,
    fx: n % 4 === 0 ? [["dust", -1, 0]] : n % 4 === 1 ? [["dust", -2, -1]] : [],
  })),
  waving: [0, 1, 0, 1].map((pose, n) => ({
    dy: n === 2 ? 1 : 0,
    eyes: "happy",
    mouth: "open",
    arm: pose,
    swing: pose,
  })),
  jumping: [
    { dy: 1, legs: "tuck", eyes: "closed", mouth: "smile", swing: 0 },
    { dy: -2, legs: "tuck", eyes: "happy", mouth: "open", swing: 1 },
    { dy: -4, legs: "stand", eyes: "happy", mouth: "open", swing: 1, fx: [["sparkle", 0, 0]] },
    { dy: -2, legs: "stand", eyes: "happy", mouth: "smile", swing: 0, fx: [["sparkle", 0, -1]] },
    { dy: 0, legs: "stand", eyes: "happy", mouth: "smile", swing: 0 },
  ],
  failed: [0, -1, 1, -1, 1, 0, 0, 0].map((dx, n) => ({
    dx,
    dy: n < 4 ? 0 : n < 6 ? 1 : 2,
    eyes: n < 2 ? "wide" : "cross",
    mouth: "frown",
    swing: n % 2,
    fx: n >= 4 ? [["drop", 0, n - 4]] : [],
  })),
  waiting: [0, 1, 2, 3, 2, 1].map((dots, n) => ({
    dy: 0,
    eyes: n < 3 ? "left" : "right",
    mouth: "flat",
    swing: n < 3 ? 0 : 1,
    fx: dots > 0 ? [[`dots${dots}`, 0, 0]] : [],
  })),
  running: [0, 1, 2, 3, 0, 1].map((step) => ({
    dy: step % 2,
    legs: step,
    eyes: "open",
    mouth: "open",
    swing: step < 2 ? 0 : 1,
  })),
  review: [0, 1, 2, 3, 2, 1].map((x) => ({
    dy: 0,
    eyes: x < 2 ? "left" : "right",
    mouth: "flat",
    swing: x % 2,
    fx: [["lens", x, 0]],
  })),
};

/** The animation states in sheet row order, with their frames. */
export const sheetRows = [
  ["idle", rowFrames.idle],
  ["running-right", rowFrames["running-right"]],
  ["running-left", rowFrames["running-right"]],
  ["waving", rowFrames.waving],
  ["jumping", rowFrames.jumping],
  ["failed", rowFrames.failed],
  ["waiting", rowFrames.waiting],
  ["running", rowFrames.running],
  ["review", rowFrames.review],
];

// One cell's art pixels. Art drawn past the cell's edges is cut off, and kept in `outside` so the sheet test
// can tell that no frame loses any of its art.
class Canvas {
  constructor() {
    this.cells = Array.from({ length: GRID_HEIGHT }, () => Array(GRID_WIDTH).fill("."));
    this.outside = [];
  }

  draw(part, x, y) {
    part.forEach((row, r) => {
      [...row].forEach((key, c) => {
        const gx = x + c;
        const gy = y + r;
        if (key === ".") return;
        if (gx >= 0 && gx < GRID_WIDTH && gy >= 0 && gy < GRID_HEIGHT) this.cells[gy][gx] = key;
        else this.outside.push([gx, gy]);
      });
    });
  }

  mirrored() {
    const copy = new Canvas();
    copy.cells = this.cells.map((row) => [...row].reverse());
    return copy;
  }
}

function legPose(pet, legs) {
  if (legs === undefined || legs === "stand") return pet.legs.stand;
  if (legs === "tuck") return pet.legs.tuck ?? pet.legs.run[0];
  return pet.legs.run[legs];
}

function drawFrame(pet, frame) {
  const legsHeight = pet.legs.stand.length;
  const bodyHeight = pet.body.length;
  const left = Math.floor((GRID_WIDTH - width(pet.body)) / 2) + (frame.dx ?? 0);
  const top = GROUND - legsHeight - bodyHeight + (frame.dy ?? 0);
  const canvas = new Canvas();

  const extra = pet.extra;
  const extraAt = [left + extra.at[0], top + extra.at[1]];
  if (extra.behind) canvas.draw(extra.poses[frame.swing], ...extraAt);
  // Legs stay on the ground unless the pet jumps clear of it.
  const legsTop = GROUND - legsHeight + Math.min(0, frame.dy ?? 0);
  canvas.draw(legPose(pet, frame.legs), left, legsTop);
  canvas.draw(pet.body, left, top);
  if (!extra.behind) canvas.draw(extra.poses[frame.swing], ...extraAt);

  const eyes = (pet.eyeGlyphs ?? eyeGlyphs)[frame.eyes];
  for (const [ex, ey] of pet.eyes) canvas.draw(eyes, left + ex, top + ey);
  if (pet.mouth) canvas.draw(mouthGlyphs[frame.mouth], left + pet.mouth[0], top + pet.mouth[1]);
  if (frame.arm !== undefined) canvas.draw(pet.arm[frame.arm], left + pet.armAt[0], top + pet.armAt[1]);

  const right = left + width(pet.body);
  for (const [name, ox, oy] of frame.fx ?? []) {
    const [x, y] = fx[name].at({ left, right, top, ground: GROUND });
    canvas.draw(fx[name].part, x + ox, y + oy);
  }
  return canvas;
}

/** One frame of one pet as a grid of palette keys, GRID_WIDTH x GRID_HEIGHT. */
export function composeFrame(pet, state, frame) {
  const canvas = drawFrame(pet, frame);
  return state === "running-left" ? canvas.mirrored().cells : canvas.cells;
}

/** The art pixels of a frame that fall outside its cell, as [x, y] in art pixels from the cell's corner. */
export function artOutsideCell(pet, frame) {
  return drawFrame(pet, frame).outside;
}

// A colour as one 32-bit RGBA word in the machine's byte order, so a block row is one fill.
function packColour(hex) {
  const value = Number.parseInt(hex.slice(1), 16);
  const bytes = new Uint8Array([(value >> 16) & 255, (value >> 8) & 255, value & 255, 255]);
  return new Uint32Array(bytes.buffer)[0];
}

/** The whole sheet as RGBA bytes, SHEET_WIDTH x SHEET_HEIGHT; cells without a frame stay fully clear. */
export function composeSheet(pet) {
  const words = new Uint32Array(SHEET_WIDTH * SHEET_HEIGHT);
  const palette = { ...effectPalette, ...pet.palette };
  const colours = Object.fromEntries(Object.entries(palette).map(([key, hex]) => [key, packColour(hex)]));
  sheetRows.forEach(([state, frames], row) => {
    frames.forEach((frame, column) => {
      composeFrame(pet, state, frame).forEach((line, gy) => {
        line.forEach((key, gx) => {
          if (key === ".") return;
          const colour = colours[key];
          if (colour === undefined) throw new Error(`${pet.id}: no colour for "${key}"`);
          for (let by = 0; by < BLOCK; by++) {
            const start = (row * CELL_HEIGHT + gy * BLOCK + by) * SHEET_WIDTH + column * CELL_WIDTH + gx * BLOCK;
            words.fill(colour, start, start + BLOCK);
          }
        });
      });
    });
  });
  return new Uint8Array(words.buffer);
}

/** The sheet as a PAM image (RGB_ALPHA), which cwebp reads. */
export function pam(pixels) {
  const header = `P7\nWIDTH ${SHEET_WIDTH}\nHEIGHT ${SHEET_HEIGHT}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n`;
  const bytes = new Uint8Array(header.length + pixels.length);
  bytes.set(new TextEncoder().encode(header), 0);
  bytes.set(pixels, header.length);
  return bytes;
}
