// Showing, sizing, placing and configuring the pet window from either window of the app. Every call goes
// through the shell; without the desktop bridge these functions do nothing.

import { availableMonitors, invoke, isDesktop, shellWindow, webviewLabels, type ShellWindow } from "@/lib/bridge";
import { getPetWindowSize } from "./catalog";
import { placePetWindow } from "./placement";
import { defaultPetPosition, petWindowLabel, readPetPosition } from "./sync";

/** Whether a show or resize may go on; false once a later show or hide has started. */
type StillWanted = () => boolean;

const always: StillWanted = () => true;

/** Whether the pointer is over the pet window; false when that cannot be told. */
export async function isCursorInsidePet(): Promise<boolean> {
  if (!isDesktop()) return false;
  try {
    return (await invoke<boolean>("pet_is_cursor_inside")) === true;
  } catch {
    return false;
  }
}

/** Floats the window above the others on every workspace without focus; each step may fail on its own. */
export async function configurePetOverlay(window: ShellWindow): Promise<void> {
  const steps = [
    () => invoke("pet_configure_overlay"),
    () => window.setFocusable(false),
    () => window.setVisibleOnAllWorkspaces(true),
    () => window.setAlwaysOnTop(true),
  ];
  for (const step of steps) {
    try {
      await step();
    } catch {
      // A platform without one of these still gets the others.
    }
  }
}

// The latest sizing this page started. Sizings of one page overlap (a new size arrives while an earlier one
// waits for its answers), and the window takes the size its last call set: an earlier sizing goes no further
// once a later one has started, so it never sets its old size after the new one.
let latestSizing = 0;

/**
 * Sizes the window for `scale`: fixed by its size limits, then set in physical pixels, and set again in
 * logical pixels when the shell rounded it more than a pixel away.
 */
export async function applyPetWindowSize(window: ShellWindow, scale: number, stillWantedByCaller = always): Promise<void> {
  const sizing = ++latestSizing;
  const stillWanted = () => sizing === latestSizing && stillWantedByCaller();
  const wanted = getPetWindowSize(scale);
  const factor = await window.scaleFactor();
  if (!stillWanted()) return;
  try {
    await window.setSizeConstraints({
      minWidth: wanted.width,
      minHeight: wanted.height,
      maxWidth: wanted.width,
      maxHeight: wanted.height,
    });
  } catch {
    // The size itself is still set.
  }
  if (!stillWanted()) return;
  await window.setSize("Physical", {
    width: Math.round(wanted.width * factor),
    height: Math.round(wanted.height * factor),
  });
  if (!stillWanted()) return;
  const inner = await window.innerSize();
  const off = Math.abs(inner.width / factor - wanted.width) > 1 || Math.abs(inner.height / factor - wanted.height) > 1;
  if (off && stillWanted()) await window.setSize("Logical", { width: wanted.width, height: wanted.height });
}

/** One lookup of the pet window among the app's web views. */
export async function findPetWindow(): Promise<ShellWindow | null> {
  if (!isDesktop()) return null;
  try {
    return (await webviewLabels()).includes(petWindowLabel) ? shellWindow(petWindowLabel) : null;
  } catch {
    return null;
  }
}

const lookupAttempts = 30;
const lookupPause = 100;

/** Looks for the pet window up to 30 times, 100 ms apart, while `stillWanted`. */
export async function waitForPetWindow(stillWanted = always): Promise<ShellWindow | null> {
  if (!isDesktop()) return null;
  for (let attempt = 0; attempt < lookupAttempts && stillWanted(); attempt++) {
    if (attempt > 0) await new Promise((resolve) => setTimeout(resolve, lookupPause));
    const found = await findPetWindow();
    if (found) return found;
  }
  return null;
}

// Shows and hides number themselves; a show overtaken by a later show or hide stops before its next window
// call, so a quick on-then-off leaves the window hidden and a slider drag ends at the last size.
let latestRequest = 0;

async function placement(window: ShellWindow, scale: number) {
  const stored = readPetPosition();
  const position = stored ? { x: Math.round(stored.x), y: Math.round(stored.y) } : defaultPetPosition;
  const factor = await window.scaleFactor();
  const { width, height } = getPetWindowSize(scale);
  try {
    const monitors = await availableMonitors();
    return placePetWindow(position, { width: Math.round(width * factor), height: Math.round(height * factor) }, monitors);
  } catch {
    return position;
  }
}

/** Shows the pet window at its stored position, sized for `scale`; null when it cannot. */
export async function showPetWindow(scale: number): Promise<ShellWindow | null> {
  if (!isDesktop()) return null;
  const request = ++latestRequest;
  const stillWanted = () => request === latestRequest;
  const window = await waitForPetWindow(stillWanted);
  if (!stillWanted()) return null;
  if (!window) {
    console.error("The pet window is unavailable; restart the app to bring it back.");
    return null;
  }
  try {
    await configurePetOverlay(window);
    if (!stillWanted()) return null;
    await applyPetWindowSize(window, scale, stillWanted);
    const position = await placement(window, scale);
    if (!stillWanted()) return null;
    await window.setPosition("Physical", position);
    if (!stillWanted()) return null;
    await window.show();
    if (!stillWanted()) return null;
    await configurePetOverlay(window);
  } catch (error) {
    console.error("Failed to show pet window:", error);
    return null;
  }
  return window;
}

export async function hidePetWindow(): Promise<void> {
  if (!isDesktop()) return;
  latestRequest++;
  const window = await findPetWindow();
  if (window) await window.hide();
}
