import { z } from "zod";

/** What an outside program (git, an installer) printed. Its failure is an answer with `success` false, not a rejection. */
export const CommandResultSchema = z.object({
  success: z.boolean(),
  stdout: z.string(),
  stderr: z.string(),
});
export type CommandResult = z.infer<typeof CommandResultSchema>;
