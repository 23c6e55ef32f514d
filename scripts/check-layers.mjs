#!/usr/bin/env node
// Checks that every include of the backend and every import of the page runs down the floors below: a folder
// may use its own files and the folders of any lower floor, never a folder of its own floor (another feature)
// or of a higher one. A folder missing from the table is an error too, so a new folder gets its place here.
// Prints one line per arrow that runs the wrong way and exits non-zero when there is one.
//
//   node scripts/check-layers.mjs [ROOT]

import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

// Lowest floor first. Backend names are folders of backend/src ("" is main.cpp beside them); page names are
// the page's top folders, and components/<feature> for the views.
const floors = {
  backend: [
    ["base"], // text, error texts, Base64, JSON values: used by every floor above
    ["platform"], // the small OS layers
    ["core"], // command table, arguments, replies, lanes, result record, the application handle
    ["project_files", "assets"], // a project's root, paths inside it and its files' text; the embedded pages
    ["agents", "git", "storage", "system", "terminal", "pet", "config"],
    ["project", "openspec", "update"],
    ["skills"],
    ["app"], // where the features meet: the command table and the backend's start
    ["shell", "tools"],
    [""],
  ],
  page: [
    ["lib"],
    ["stores"],
    ["hooks"],
    ["components/frame", "components/activity", "components/agents", "components/monaco", "components/pet", "components/resources"],
    [
      "components/code-viewer",
      "components/conflicts",
      "components/prompts",
      "components/proposal-tool",
      "components/skills",
      "components/terminal",
      "components/update",
      "components/workspaces",
    ],
    ["components/review", "components/settings", "components/sidebar"],
    ["components/git-lens"],
    ["components/main-window"],
    ["app"],
  ],
};

const pageFolders = ["app", "components", "hooks", "lib", "stores"];

function floorOf(table) {
  const floor = new Map();
  table.forEach((names, level) => names.forEach((name) => floor.set(name, level)));
  return floor;
}

function filesBelow(folder, endings) {
  let entries;
  try {
    entries = readdirSync(folder, { withFileTypes: true, recursive: true });
  } catch {
    return [];
  }
  return entries
    .filter((entry) => entry.isFile() && endings.some((ending) => entry.name.endsWith(ending)))
    .map((entry) => path.join(entry.parentPath, entry.name))
    .sort();
}

function lineAt(text, index) {
  let line = 1;
  for (let i = 0; i < index; i++) if (text.charCodeAt(i) === 10) line++;
  return line;
}

// The backend's folder of a file or an include below backend/src: its first component, "" for main.cpp.
function backendFolder(relative) {
  const parts = relative.split("/");
  return parts.length > 1 ? parts[0] : "";
}

function* backendArrows(root) {
  const src = path.join(root, "backend", "src");
  for (const file of filesBelow(src, [".h", ".cpp"])) {
    const relative = path.relative(src, file).split(path.sep).join("/");
    const from = backendFolder(relative);
    const text = readFileSync(file, "utf8");
    for (const match of text.matchAll(/^[ \t]*#[ \t]*include[ \t]*"([^"]+)"/gm)) {
      // An include without a folder names a file beside the includer.
      const to = match[1].includes("/") ? backendFolder(match[1]) : from;
      yield { file, line: lineAt(text, match.index), from, to };
    }
  }
}

// The page's folder of a path below the root: components/<feature> for a view, else its top folder; none
// for a path outside the page's folders (a stylesheet beside it, a package).
function pageFolder(relative) {
  const parts = relative.split("/");
  if (!pageFolders.includes(parts[0])) return null;
  return parts[0] === "components" && parts.length > 2 ? `components/${parts[1]}` : parts[0];
}

function* pageArrows(root) {
  const specifier = /(?:\bfrom|\bimport|\bexport\s*\*)\s*\(?\s*(["'])([^"'\n]+)\1/g;
  for (const top of pageFolders) {
    for (const file of filesBelow(path.join(root, top), [".ts", ".tsx", ".js", ".mjs"])) {
      const relative = path.relative(root, file).split(path.sep).join("/");
      const from = pageFolder(relative);
      const text = readFileSync(file, "utf8");
      for (const match of text.matchAll(specifier)) {
        const name = match[2];
        let target;
        if (name.startsWith("@/")) target = name.slice(2);
        else if (name.startsWith(".")) target = path.posix.normalize(path.posix.join(path.posix.dirname(relative), name));
        else continue;
        const to = pageFolder(target);
        if (to === null) continue;
        yield { file, line: lineAt(text, match.index), from, to };
      }
    }
  }
}

function wrongArrows(root, arrows, table) {
  const floor = floorOf(table);
  const faults = [];
  for (const { file, line, from, to } of arrows) {
    if (from === to) continue;
    const place = `${path.relative(root, file)}:${line}`;
    const name = (folder) => (folder === "" ? "(top)" : folder);
    if (!floor.has(from) || !floor.has(to)) {
      const missing = floor.has(from) ? to : from;
      faults.push(`${place}: ${name(from)} -> ${name(to)}: ${name(missing)} has no floor in scripts/check-layers.mjs`);
    } else if (floor.get(to) > floor.get(from)) {
      faults.push(`${place}: ${name(from)} -> ${name(to)} runs up (floor ${floor.get(from)} to ${floor.get(to)})`);
    } else if (floor.get(to) === floor.get(from)) {
      faults.push(`${place}: ${name(from)} -> ${name(to)} runs across (both on floor ${floor.get(from)})`);
    }
  }
  return faults;
}

const root = path.resolve(process.argv[2] ?? path.join(path.dirname(fileURLToPath(import.meta.url)), ".."));
const faults = [
  ...wrongArrows(root, backendArrows(root), floors.backend),
  ...wrongArrows(root, pageArrows(root), floors.page),
];
for (const fault of faults) console.log(fault);
if (faults.length > 0) {
  console.log(`${faults.length} include or import line(s) run against the floors`);
  process.exit(1);
}
console.log("layers: every include and import runs down the floors");
