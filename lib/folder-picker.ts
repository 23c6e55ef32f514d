import { openNativeDialog } from "./bridge";

/**
 * Asks the user for one folder with the shell's native picker. Resolves with its absolute path as the system
 * gives it, or null when the user cancels; rejects where there is no picker (a plain browser) and when the
 * shell refuses.
 */
export async function pickFolder(title: string): Promise<string | null> {
  const chosen = await openNativeDialog({ directory: true, multiple: false, title });
  return typeof chosen === "string" ? chosen : null;
}
