// The one module that touches the shell's bridge. Nothing here runs at import time: pages are pre-rendered
// at build time, where no window exists.

interface BridgeInternals {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    /** The shell's global API object; only its presence is tested here. */
    __KESTROW__?: unknown;
    __KESTROW_INTERNALS__?: BridgeInternals;
  }
}

/** True inside the desktop app, false in a plain browser and wherever no window exists. */
export function isDesktop(): boolean {
  try {
    return typeof window !== "undefined" && window.__KESTROW__ !== undefined && window.__KESTROW__ !== null;
  } catch {
    return false;
  }
}

/**
 * Sends one command to the backend. Resolves with its JSON answer; a refusal rejects with the backend's
 * error text as a plain string, never an Error object, and so does a call made where no bridge exists.
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const internals = typeof window === "undefined" ? undefined : window.__KESTROW_INTERNALS__;
  if (!internals) return Promise.reject(`${command} needs the desktop app`);
  return internals.invoke(command, args) as Promise<T>;
}

export interface NativeDialogOptions {
  directory: boolean;
  multiple: boolean;
  title: string;
}

interface ShellDialogs {
  open(options: NativeDialogOptions): Promise<unknown>;
}

/**
 * Opens the shell's native file or folder chooser through the dialog namespace of its global API object.
 * Resolves with what the shell answers (a path, a list of paths, or null on a cancel); rejects with a plain
 * string where no shell exists.
 */
export function openNativeDialog(options: NativeDialogOptions): Promise<unknown> {
  const api = isDesktop() ? (window.__KESTROW__ as { dialog?: ShellDialogs }) : undefined;
  if (!api?.dialog) return Promise.reject("native dialogs need the desktop app");
  return api.dialog.open(options);
}

interface ShellEvents {
  listen(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void>;
}

/**
 * Calls `handler` with the payload of every `event` the backend sends to this window, until the function the
 * promise resolves to is called. Rejects with a plain string where no shell exists.
 */
export function listen<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const api = isDesktop() ? (window.__KESTROW__ as { event?: ShellEvents }) : undefined;
  if (!api?.event) return Promise.reject("events need the desktop app");
  return api.event.listen(event, (delivered) => handler(delivered.payload as T));
}

/** The application's compiled-in version, such as "1.0.1". */
export function appVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}
