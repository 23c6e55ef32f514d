import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { CommitInfo } from "@/lib/git";

// A history of `commitCount` commits on `branchCount` branches that grow side by side: each commit lands on
// one branch in a fixed pseudo-random order, and every seventh merges another branch's tip into it.

// fast-import grows and trims its heap for every commit; a large top pad spares it thousands of trips to the
// kernel, which take a millisecond each on a loaded machine.
const gitEnv = {
  ...process.env,
  GIT_CONFIG_NOSYSTEM: "1",
  GIT_CONFIG_GLOBAL: "/dev/null",
  MALLOC_TOP_PAD_: String(256 << 20),
};

function fastImportStream(commitCount: number, branchCount: number): string {
  const tips = new Array<number>(branchCount).fill(0);
  let seed = 12345;
  // The high bits of the generator, as its low bits repeat with a short period.
  const next = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 16;
  const parts: string[] = [];
  for (let mark = 1; mark <= commitCount; mark += 1) {
    const branch = next() % branchCount;
    const message = `change ${mark}`;
    const time = 1600000000 + mark;
    parts.push(
      `commit refs/heads/${branch === 0 ? "main" : `branch-${branch}`}\nmark :${mark}\n` +
        `committer Bench <bench@example.com> ${time} +0000\ndata ${message.length}\n${message}\n`,
    );
    const from = tips[branch] || tips[0];
    if (from) parts.push(`from :${from}\n`);
    const other = next() % branchCount;
    if (mark % 7 === 0 && other !== branch && tips[other] && tips[other] !== from) parts.push(`merge :${tips[other]}\n`);
    parts.push(`M 644 inline file${branch}.txt\ndata ${message.length}\n${message}\n\n`);
    tips[branch] = mark;
  }
  return parts.join("");
}

/** Runs `use` on a fresh repository holding the generated history, removed afterwards. */
export function withGeneratedRepo<T>(commitCount: number, branchCount: number, use: (root: string) => T): T {
  const root = mkdtempSync(join(tmpdir(), "generated-history-"));
  try {
    execFileSync("git", ["init", "-q", "-b", "main"], { cwd: root, env: gitEnv });
    execFileSync("git", ["fast-import", "--quiet"], {
      cwd: root,
      env: gitEnv,
      input: fastImportStream(commitCount, branchCount),
    });
    return use(root);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

/** The repository's commits as `git log --all --topo-order` lists them, read as the backend answers them. */
export function readHistory(root: string): CommitInfo[] {
  const log = execFileSync("git", ["log", "--all", "--topo-order", "--pretty=format:%H%x1f%h%x1f%P%x1f%s%x1e"], {
    cwd: root,
    env: gitEnv,
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });
  return log
    .split("\x1e")
    .map((record) => record.replace(/^\n/, ""))
    .filter((record) => record !== "")
    .map((record) => {
      const [hash, shortHash, parents, subject] = record.split("\x1f");
      return {
        hash,
        shortHash,
        parents: parents === "" ? [] : parents.split(" "),
        authorName: "Bench",
        authorEmail: "bench@example.com",
        relativeTime: "",
        subject,
        refs: [],
      };
    });
}
