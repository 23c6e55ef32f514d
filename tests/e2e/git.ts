import { execFileSync } from "node:child_process";

// Runs git for a test's fixture repository, away from the user's and the system's configuration.
export function git(cwd: string, ...args: string[]) {
  execFileSync("git", args, {
    cwd,
    env: { ...process.env, GIT_CONFIG_GLOBAL: "/dev/null", GIT_CONFIG_NOSYSTEM: "1" },
    stdio: "ignore",
  });
}

/** Commits everything in `cwd` as a test author. */
export function commitAll(cwd: string, message: string) {
  git(cwd, "add", ".");
  git(cwd, "-c", "user.name=E2E", "-c", "user.email=e2e@example.com", "commit", "-q", "-m", message);
}
