import { z } from "zod";
import { isDesktop } from "./bridge";
import { invokeCommand } from "./commands";

/** What a git operation printed. A git failure is an answer with `success` false, not a rejection. */
export const CommandResultSchema = z.object({
  success: z.boolean(),
  stdout: z.string(),
  stderr: z.string(),
});
export type CommandResult = z.infer<typeof CommandResultSchema>;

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
