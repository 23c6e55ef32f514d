// Packs the web project's static export into one blob that the executable carries: a 4-byte little-endian
// index length, a JSON index, then every file Brotli-compressed on its own. The index lists each file's path
// ("/" + its path inside the export), offset, compressed and decompressed size, the policy hash sources of
// the script files, and those of each page's inline scripts in document order.
//
// usage: node embed_assets.mjs EXPORT_DIR BLOB_FILE CACHE_DIR
// The blob is rewritten only when its content changes, so the build relinks only then; compressed files are
// cached by content hash, so a rebuild compresses only what changed.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, statSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const [exportDir, blobFile, cacheDir] = process.argv.slice(2);
if (!exportDir || !blobFile || !cacheDir) {
  console.error("usage: node embed_assets.mjs EXPORT_DIR BLOB_FILE CACHE_DIR");
  process.exit(2);
}
if (!existsSync(join(exportDir, "index.html"))) {
  console.error(`error: the web interface is not built: ${join(exportDir, "index.html")} is missing.`);
  console.error("Run `npm run build` at the repository root first (scripts/run-app.sh and scripts/test-all.sh do).");
  process.exit(1);
}

function listFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return listFiles(path);
    return entry.isFile() || statSync(path).isFile() ? [path] : [];
  });
}

const policySource = (bytes) => `'sha256-${createHash("sha256").update(bytes).digest("base64")}'`;

// The text of each <script> element without a src attribute, as the browser hashes it.
function inlineScripts(html) {
  const scripts = [];
  const element = /<script\b((?:[^>"']|"[^"]*"|'[^']*')*)>([\s\S]*?)<\/script\s*>/gi;
  for (const [, attributes, text] of html.matchAll(element)) {
    if (!/(^|\s)src\s*=/i.test(attributes)) scripts.push(text);
  }
  return scripts;
}

function compressed(bytes) {
  const key = createHash("sha256").update(bytes).digest("hex");
  const cached = join(cacheDir, `${key}.br`);
  if (existsSync(cached)) return readFileSync(cached);
  const result = brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  writeFileSync(cached, result);
  return result;
}

mkdirSync(cacheDir, { recursive: true });
const files = listFiles(exportDir)
  .map((file) => ({ file, path: "/" + relative(exportDir, file).split(sep).join("/") }))
  .sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));

const index = { assets: [], scriptHashes: [], inlineScriptHashes: {} };
const parts = [];
let offset = 0;
for (const { file, path } of files) {
  const bytes = readFileSync(file);
  const packed = compressed(bytes);
  index.assets.push({ path, offset, compressedSize: packed.length, size: bytes.length });
  parts.push(packed);
  offset += packed.length;
  if (path.endsWith(".js")) index.scriptHashes.push(policySource(bytes));
  if (path.endsWith(".html"))
    index.inlineScriptHashes[path] = inlineScripts(bytes.toString("utf8")).map((text) => policySource(text));
}

const indexBytes = Buffer.from(JSON.stringify(index));
const length = Buffer.alloc(4);
length.writeUInt32LE(indexBytes.length, 0);
const blob = Buffer.concat([length, indexBytes, ...parts]);
if (!existsSync(blobFile) || !readFileSync(blobFile).equals(blob)) {
  writeFileSync(`${blobFile}.tmp`, blob);
  renameSync(`${blobFile}.tmp`, blobFile);
}
