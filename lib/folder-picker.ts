// The shell's native folder picker, opened through the dialog namespace of the page's global API object.

interface ShellDialog {
  open(options: { directory: boolean; multiple: boolean; title: string }): Promise<unknown>;
}

function shellDialog(): ShellDialog | undefined {
  const api = typeof window === "undefined" ? undefined : (window.__KESTROW__ as { dialog?: ShellDialog } | undefined);
  return api?.dialog;
}

/**
 * Asks the user for one folder. Resolves with its absolute path as the system gives it, or null when the user
 * cancels; rejects where there is no picker (a plain browser) and when the shell refuses.
 */
export async function pickFolder(title: string): Promise<string | null> {
  const dialog = shellDialog();
  if (!dialog) throw new Error("The folder picker needs the desktop app");
  const chosen = await dialog.open({ directory: true, multiple: false, title });
  return typeof chosen === "string" ? chosen : null;
}
