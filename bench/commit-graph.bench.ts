// The commit graph's lane layout on a generated history of 20,000 commits on a dozen branches growing side by
// side, beside the git run the graph cannot do without: the same `git log --all --topo-order` that the
// history command runs, over the whole history, measured in the same run.
import { execFileSync } from "node:child_process";
import { it } from "vitest";
import { buildGraphRows } from "../lib/commit-graph";
import { readHistory, withGeneratedRepo } from "../tests/unit/support/generated-history";

const COMMITS = 20_000;
const BRANCHES = 12;
const RUNS = 5;

const logArgs = [
  "log",
  "--all",
  "--topo-order",
  "--date=relative",
  "--no-show-signature",
  "--decorate=short",
  "--encoding=UTF-8",
  "--pretty=format:%H%x1f%P%x1f%an%x1f%ae%x1f%cr%x1f%s%x1f%D%x1e",
];

function medianMs(run: () => void): number {
  const times: number[] = [];
  for (let index = 0; index < RUNS; index += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(RUNS / 2)];
}

it("buildGraphRows on 5,000 and 20,000 commits beside git log", { timeout: 600_000 }, () => {
  withGeneratedRepo(COMMITS, BRANCHES, (root) => {
    const env = { ...process.env, GIT_CONFIG_NOSYSTEM: "1", GIT_CONFIG_GLOBAL: "/dev/null" };
    const log = medianMs(() => execFileSync("git", logArgs, { cwd: root, env, maxBuffer: 1 << 28 }));
    const commits = readHistory(root);
    const first = commits.slice(0, 5_000);
    const small = medianMs(() => buildGraphRows(first));
    const whole = medianMs(() => buildGraphRows(commits));
    const ms = (value: number) => `${value.toFixed(1)} ms`;
    console.log(
      `buildGraphRows, median of ${RUNS}: 5,000 commits ${ms(small)}; 20,000 commits ${ms(whole)} ` +
        `(${(whole / small).toFixed(2)}x the 5,000); git log --all --topo-order, 20,000 commits: ${ms(log)}; ` +
        `ratio ${(whole / log).toFixed(2)}`,
    );
  });
});
