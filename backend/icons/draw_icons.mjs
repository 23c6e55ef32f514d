// Draws the application icon (a terminal prompt on a rounded square) and writes every format the build and
// the bundle name: PNGs, an .ico and an .icns holding PNG images, and the raw 32 x 32 RGBA pixels that the
// executable carries as its window icon. Run with node from this folder; the outputs are checked in.
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";

const background = [17, 24, 39];
const accent = [245, 158, 11];

function segmentDistance(px, py, ax, ay, bx, by) {
  const dx = bx - ax, dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Colour of one point of the unit square: background inside the rounded square, accent on the strokes.
function shade(x, y) {
  const radius = 0.2, half = 0.5 - 0.02;
  const qx = Math.abs(x - 0.5) - (half - radius), qy = Math.abs(y - 0.5) - (half - radius);
  const outside = Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - radius;
  if (outside > 0) return null;
  const stroke = 0.055;
  const chevron = Math.min(segmentDistance(x, y, 0.26, 0.32, 0.46, 0.5), segmentDistance(x, y, 0.46, 0.5, 0.26, 0.68));
  const underscore = segmentDistance(x, y, 0.52, 0.68, 0.74, 0.68);
  return Math.min(chevron, underscore) < stroke ? accent : background;
}

function render(side) {
  const samples = 4, pixels = Buffer.alloc(side * side * 4);
  for (let py = 0; py < side; py++) {
    for (let px = 0; px < side; px++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const colour = shade((px + (sx + 0.5) / samples) / side, (py + (sy + 0.5) / samples) / side);
          if (!colour) continue;
          r += colour[0]; g += colour[1]; b += colour[2]; a += 1;
        }
      }
      const at = (py * side + px) * 4;
      if (a > 0) { pixels[at] = r / a; pixels[at + 1] = g / a; pixels[at + 2] = b / a; }
      pixels[at + 3] = Math.round((255 * a) / (samples * samples));
    }
  }
  return pixels;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(side) {
  const pixels = render(side), rows = Buffer.alloc(side * (side * 4 + 1));
  for (let y = 0; y < side; y++) pixels.copy(rows, y * (side * 4 + 1) + 1, y * side * 4, (y + 1) * side * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header[8] = 8; header[9] = 6;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

function ico(sides) {
  const images = sides.map(png), head = Buffer.alloc(6 + 16 * sides.length);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(sides.length, 4);
  let offset = head.length;
  sides.forEach((side, i) => {
    const entry = 6 + 16 * i;
    head[entry] = side % 256; head[entry + 1] = side % 256;
    head.writeUInt16LE(1, entry + 4);
    head.writeUInt16LE(32, entry + 6);
    head.writeUInt32LE(images[i].length, entry + 8);
    head.writeUInt32LE(offset, entry + 12);
    offset += images[i].length;
  });
  return Buffer.concat([head, ...images]);
}

function icns(entries) {
  const parts = entries.map(([type, side]) => {
    const image = png(side), head = Buffer.alloc(8);
    head.write(type, 0, "latin1");
    head.writeUInt32BE(image.length + 8, 4);
    return Buffer.concat([head, image]);
  });
  const head = Buffer.alloc(8);
  head.write("icns", 0, "latin1");
  head.writeUInt32BE(8 + parts.reduce((sum, part) => sum + part.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

writeFileSync("32x32.png", png(32));
writeFileSync("128x128.png", png(128));
writeFileSync("128x128@2x.png", png(256));
writeFileSync("icon.ico", ico([32, 16, 24, 48, 64, 256]));
writeFileSync("icon.icns", icns([["icp5", 32], ["ic07", 128], ["ic08", 256], ["ic09", 512]]));
writeFileSync("32x32.rgba", render(32));
