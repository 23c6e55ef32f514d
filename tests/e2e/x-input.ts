// Input as the X server gives it, for what WebDriver's own key input cannot show: xdotool types into the app's
// window through the keyboard (any character, emoji included, as the keysym a real key would send), and xclip
// reads and sets the X selections.
import { execFileSync } from "node:child_process";
import type { App } from "./harness";

function xdotool(...args: string[]): string {
  return execFileSync("xdotool", args, { encoding: "utf8", timeout: 20000 }).trim();
}

/** Gives the app's main window the keyboard, so that keys typed next reach it. */
export function focusAppWindow(app: App): void {
  const [window] = xdotool("search", "--onlyvisible", "--pid", String(app.appProcessId()), "--name", "Kestrow").split("\n");
  xdotool("windowfocus", "--sync", window);
}

// Keys the keyboard map leaves free, each given one character while a test types.
function freeKeycodes(): number[] {
  const map = execFileSync("xmodmap", ["-pke"], { encoding: "utf8" });
  return [...map.matchAll(/^keycode\s+(\d+) =\s*$/gm)].map((match) => Number(match[1]));
}

function mapKeys(entries: [number, string][]): void {
  if (entries.length === 0) return;
  const lines = entries.map(([keycode, keysym]) => `keycode ${keycode} = ${keysym}`).join("\n");
  execFileSync("xmodmap", ["-"], { input: `${lines}\n`, timeout: 10000 });
}

/**
 * Types `text` key by key into the window that has the keyboard. Every character gets a key of its own before
 * the first is pressed: xdotool would otherwise map each missing one to a spare key just for its press and take
 * it back at once, and the app, which reads the map only as it hears of the change, could see another character.
 */
export function typeKeys(text: string): void {
  const missing = [...new Set(text)].filter((character) => /[^\x20-\x7e]/.test(character));
  const keycodes = freeKeycodes();
  if (keycodes.length < missing.length) throw new Error(`only ${keycodes.length} free keys for ${missing.length} characters`);
  const mapped = missing.map((character, index): [number, string] => [
    keycodes[index],
    `U${character.codePointAt(0)!.toString(16).toUpperCase().padStart(4, "0")}`,
  ]);
  mapKeys(mapped);
  try {
    xdotool("type", "--delay", "40", text);
  } finally {
    mapKeys(mapped.map(([keycode]) => [keycode, ""]));
  }
}

/** Presses keys by their X names, one chord after another: "Return", "ctrl+shift+c". */
export function pressKeys(...chords: string[]): void {
  xdotool("key", "--delay", "40", ...chords);
}

/** Clicks the middle button at a point of the X screen, as a mouse does. */
export function middleClickAt(point: { x: number; y: number }): void {
  xdotool("mousemove", "--sync", String(Math.round(point.x)), String(Math.round(point.y)), "click", "2");
}

/** The text of an X selection ("primary" or "clipboard"); null while nobody offers text there. */
export function readSelection(selection: "primary" | "clipboard"): string | null {
  try {
    return execFileSync("xclip", ["-o", "-selection", selection], { encoding: "utf8", timeout: 5000, stdio: "pipe" });
  } catch {
    return null;
  }
}

/** Puts text on an X selection, owned by an xclip process that serves it until another owner takes it. */
export function offerSelection(selection: "primary" | "clipboard", text: string): void {
  // The serving xclip stays behind when the first one returns: it must not hold this process's pipes.
  execFileSync("xclip", ["-i", "-selection", selection], { input: text, timeout: 5000, stdio: ["pipe", "ignore", "ignore"] });
}
