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

/** A size or position in physical pixels, as the shell answers them. */
export interface PhysicalSize {
  width: number;
  height: number;
}

export interface PhysicalPosition {
  x: number;
  y: number;
}

export type PixelUnit = "Logical" | "Physical";

/** One of the app's windows, by label; every operation is a call into the shell. */
export interface ShellWindow {
  readonly label: string;
  scaleFactor(): Promise<number>;
  innerSize(): Promise<PhysicalSize>;
  outerPosition(): Promise<PhysicalPosition>;
  setSize(unit: PixelUnit, size: PhysicalSize): Promise<void>;
  setPosition(unit: PixelUnit, position: PhysicalPosition): Promise<void>;
  /** Logical pixels. */
  setSizeConstraints(limits: { minWidth: number; minHeight: number; maxWidth: number; maxHeight: number }): Promise<void>;
  setFocusable(value: boolean): Promise<void>;
  setAlwaysOnTop(value: boolean): Promise<void>;
  setVisibleOnAllWorkspaces(value: boolean): Promise<void>;
  show(): Promise<void>;
  hide(): Promise<void>;
}

export function shellWindow(label: string): ShellWindow {
  const call = <T = void>(name: string, args: Record<string, unknown> = {}) =>
    invoke<T>(`plugin:window|${name}`, { label, ...args });
  return {
    label,
    scaleFactor: () => call<number>("scale_factor"),
    innerSize: () => call<PhysicalSize>("inner_size"),
    outerPosition: () => call<PhysicalPosition>("outer_position"),
    setSize: (type, size) => call("set_size", { value: { type, ...size } }),
    setPosition: (type, position) => call("set_position", { value: { type, ...position } }),
    setSizeConstraints: (limits) => call("set_size_constraints", { value: limits }),
    setFocusable: (value) => call("set_focusable", { value }),
    setAlwaysOnTop: (value) => call("set_always_on_top", { value }),
    setVisibleOnAllWorkspaces: (value) => call("set_visible_on_all_workspaces", { value }),
    show: () => call("show"),
    hide: () => call("hide"),
  };
}

/** The labels of the app's web views. */
export async function webviewLabels(): Promise<string[]> {
  const views = await invoke<{ label: string }[]>("plugin:webview|get_all_webviews");
  return views.map((view) => view.label);
}

/** A monitor in physical pixels, with the part of it that windows may use beside panels and docks. */
export interface Monitor {
  name: string | null;
  position: PhysicalPosition;
  size: PhysicalSize;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
  scaleFactor: number;
}

export function availableMonitors(): Promise<Monitor[]> {
  return invoke<Monitor[]>("plugin:window|available_monitors");
}

export function emitEvent(event: string, payload: unknown): Promise<void> {
  return invoke("plugin:event|emit", { event, payload });
}

export function emitEventTo(target: string, event: string, payload: unknown): Promise<void> {
  return invoke("plugin:event|emit_to", { target, event, payload });
}

interface ShellEvents {
  listen(event: string, handler: (message: { payload: unknown }) => void): Promise<() => Promise<void>>;
}

/**
 * Calls `handler` with the payload of every `event` the shell delivers to this page. Resolves with the
 * function that stops listening; rejects with a plain string where no shell exists.
 */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const api = isDesktop() ? (window.__KESTROW__ as { event?: ShellEvents }) : undefined;
  if (!api?.event) throw "events need the desktop app";
  const stop = await api.event.listen(event, (message) => handler(message.payload as T));
  return () => {
    // Stops at once; the shell's answer to it, a promise, has nothing left to tell.
    try {
      void Promise.resolve(stop()).catch(() => undefined);
    } catch {
      // The listener is gone with its page already.
    }
  };
}

/** The application's compiled-in version, such as "1.0.1". */
export function appVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}
