// Packs a folder into one blob that the executable carries: a 4-byte little-endian index length, a JSON
// index, then every file Brotli-compressed on its own. The index lists each file's path ("/" + its path inside
// the folder), offset, compressed and decompressed size.
//
// usage: node embed_assets.mjs EXPORT_DIR BLOB_FILE CACHE_DIR
//        node embed_assets.mjs --folder DIR BLOB_FILE CACHE_DIR
// The first form packs the web project's static export and adds to the index the policy hash sources of the
// script files, and those of each page's inline scripts in document order. The second packs a plain folder
// of folders and regular files as they are, marking the files that have an execute bit; a link or any other
// kind of file fails the build, since what it stands for could not be carried.
// The blob is rewritten only when its content changes, so the build relinks only then; compressed files are
// cached by content hash, so a rebuild compresses only what changed.
import { createHash } from "node:crypto";
import { existsSync, lstatSync, mkdirSync, readdirSync, readFileSync, renameSync, statSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const plainFolder = process.argv[2] === "--folder";
const [sourceDir, blobFile, cacheDir] = process.argv.slice(plainFolder ? 3 : 2);
if (!sourceDir || !blobFile || !cacheDir) {
  console.error("usage: node embed_assets.mjs [--folder] DIR BLOB_FILE CACHE_DIR");
  process.exit(2);
}
if (plainFolder && !existsSync(sourceDir)) {
  console.error(`error: the folder to pack, ${sourceDir}, is missing.`);
  process.exit(1);
}
if (!plainFolder && !existsSync(join(sourceDir, "index.html"))) {
  console.error(`error: the web interface is not built: ${join(sourceDir, "index.html")} is missing.`);
  console.error("Run `npm run build` at the repository root first (scripts/run-app.sh and scripts/test-all.sh do).");
  process.exit(1);
}

// The export's files; a link to a file counts as that file.
function listFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return listFiles(path);
    return entry.isFile() || statSync(path).isFile() ? [path] : [];
  });
}

// The plain folder's files, each with whether it may be executed.
function listPlainFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    const info = lstatSync(path);
    if (info.isDirectory()) return listPlainFiles(path);
    if (!info.isFile()) {
      console.error(`error: ${path} is neither a folder nor a regular file; only those can be packed.`);
      process.exit(1);
    }
    return [{ file: path, executable: (info.mode & 0o111) !== 0 }];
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
const files = (plainFolder ? listPlainFiles(sourceDir) : listFiles(sourceDir).map((file) => ({ file })))
  .map((found) => ({ ...found, path: "/" + relative(sourceDir, found.file).split(sep).join("/") }))
  .sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));

const index = { assets: [], scriptHashes: [], inlineScriptHashes: {} };
const parts = [];
let offset = 0;
for (const { file, path, executable } of files) {
  const bytes = readFileSync(file);
  const packed = compressed(bytes);
  const asset = { path, offset, compressedSize: packed.length, size: bytes.length };
  index.assets.push(executable ? { ...asset, executable } : asset);
  parts.push(packed);
  offset += packed.length;
  if (plainFolder) continue;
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
