import { isDesktop } from "./bridge";
import { invokeCommand } from "./commands";
import { CommandResultSchema, type CommandResult } from "./command-result";

const syncCommands = {
  fetch: "git_lens_fetch",
  pull: "git_lens_pull",
  push: "git_lens_push",
} as const;

export type SyncOperation = keyof typeof syncCommands;

/** Fetches, pulls or pushes the project's repository. Rejects only when git cannot run there at all. */
export async function runGitLensSync(rootPath: string, operation: SyncOperation): Promise<CommandResult> {
  if (isDesktop()) return invokeCommand(syncCommands[operation], { rootPath }, CommandResultSchema);
  return { success: false, stdout: "", stderr: "Git operations need the desktop app" };
}
