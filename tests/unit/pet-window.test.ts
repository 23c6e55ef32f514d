import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { shellWindow, type Monitor } from "@/lib/bridge";
import { placePetWindow } from "@/lib/pets/placement";
import { applyPetWindowSize, hidePetWindow, showPetWindow, waitForPetWindow } from "@/lib/pets/window";
import { installFakeBridge, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

const monitor = (x: number, y: number, width: number, height: number): Monitor => ({
  name: null,
  position: { x, y },
  size: { width, height },
  workArea: { position: { x, y }, size: { width, height } },
  scaleFactor: 1,
});

// A shell with a pet window: its size follows set_size, so the re-check after a resize finds it right.
function petShell(options: { factor?: number; monitors?: Monitor[]; webviews?: () => string[] } = {}) {
  const factor = options.factor ?? 1;
  let size = { width: 0, height: 0 };
  return installFakeBridge({
    "plugin:webview|get_all_webviews": () => (options.webviews?.() ?? ["main", "pet"]).map((label) => ({ label })),
    "plugin:window|scale_factor": () => factor,
    "plugin:window|set_size": (args) => {
      const value = args.value as { type: string; width: number; height: number };
      const unit = value.type === "Physical" ? 1 : factor;
      size = { width: value.width * unit, height: value.height * unit };
      return null;
    },
    "plugin:window|inner_size": () => size,
    "plugin:window|available_monitors": () => options.monitors ?? [monitor(0, 0, 1920, 1080)],
  });
}

const windowCalls = (calls: BridgeCall[]) =>
  calls
    .filter((call) => call.command.startsWith("plugin:window|set_") || /\|(show|hide)$/.test(call.command))
    .map((call) => `${call.command.split("|")[1]}${call.args.value === undefined ? "" : ` ${JSON.stringify(call.args.value)}`}`);

beforeEach(() => localStorage.clear());
afterEach(() => {
  removeFakeBridge();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("showPetWindow", () => {
  it("configures, sizes in physical pixels, places at the stored position and shows", async () => {
    const calls = petShell({ factor: 1.5 });
    localStorage.setItem("kestrow_pet_position", JSON.stringify({ x: 300.4, y: 200 }));
    expect(await showPetWindow(0.45)).not.toBeNull();
    expect(windowCalls(calls)).toEqual([
      "set_focusable false",
      "set_visible_on_all_workspaces true",
      "set_always_on_top true",
      'set_size_constraints {"minWidth":90,"minHeight":98,"maxWidth":90,"maxHeight":98}',
      'set_size {"type":"Physical","width":135,"height":147}',
      'set_position {"type":"Physical","x":300,"y":200}',
      "show",
      "set_focusable false",
      "set_visible_on_all_workspaces true",
      "set_always_on_top true",
    ]);
    expect(calls.filter((call) => call.command === "pet_configure_overlay")).toHaveLength(2);
  });

  it("sets the size again in logical pixels when the shell rounded it away", async () => {
    const calls = installFakeBridge({
      "plugin:webview|get_all_webviews": () => [{ label: "pet" }],
      "plugin:window|scale_factor": () => 1,
      "plugin:window|inner_size": () => ({ width: 100, height: 98 }),
      "plugin:window|available_monitors": () => [],
    });
    await showPetWindow(0.45);
    expect(windowCalls(calls).filter((call) => call.startsWith("set_size "))).toEqual([
      'set_size {"type":"Physical","width":90,"height":98}',
      'set_size {"type":"Logical","width":90,"height":98}',
    ]);
  });

  it.each([
    ["nothing stored", null],
    ["an x that is text", JSON.stringify({ x: "10", y: 20 })],
    ["text that does not parse", "{"],
  ])("places the window at 48, 48 with %s", async (_, stored) => {
    const calls = petShell();
    if (stored !== null) localStorage.setItem("kestrow_pet_position", stored);
    await showPetWindow(0.45);
    expect(windowCalls(calls)).toContain('set_position {"type":"Physical","x":48,"y":48}');
  });

  it("lets a later hide or show overtake it before its next window call", async () => {
    const calls = petShell();
    const shown = showPetWindow(0.45);
    await hidePetWindow();
    expect(await shown).toBeNull();
    expect(windowCalls(calls)).toEqual(["hide"]);

    calls.length = 0;
    const first = showPetWindow(0.3);
    const second = showPetWindow(0.8);
    await Promise.all([first, second]);
    const sizes = windowCalls(calls).filter((call) => call.startsWith("set_size "));
    expect(sizes).toEqual(['set_size {"type":"Physical","width":158,"height":170}']);
    expect(windowCalls(calls).filter((call) => call === "show")).toHaveLength(1);
  });

  it("looks for a missing window 30 times, 100 ms apart, then gives up", async () => {
    vi.useFakeTimers();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    let lookups = 0;
    petShell({ webviews: () => (lookups++, ["main"]) });
    const shown = showPetWindow(0.45);
    await vi.advanceTimersByTimeAsync(2_800);
    expect(lookups).toBeLessThan(30);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await shown).toBeNull();
    expect(lookups).toBe(30);
    expect(error).toHaveBeenCalledTimes(1);
  });

  it("answers null and touches nothing without the bridge", async () => {
    expect(await showPetWindow(0.45)).toBeNull();
    expect(await waitForPetWindow()).toBeNull();
  });
});

describe("applyPetWindowSize", () => {
  it("lets a later sizing of the page overtake one still waiting for an answer, so the window ends at the new size", async () => {
    let answerFirst = () => {};
    let constraints = 0;
    const calls = installFakeBridge({
      "plugin:window|scale_factor": () => 1,
      // The first sizing's limits are answered only once the second sizing is done.
      "plugin:window|set_size_constraints": () =>
        constraints++ === 0 ? new Promise<null>((answer) => (answerFirst = () => answer(null))) : null,
      "plugin:window|inner_size": () => ({ width: 196, height: 212 }),
    });
    const window = shellWindow("pet");
    const first = applyPetWindowSize(window, 0.25);
    await new Promise((done) => setTimeout(done, 0));
    await applyPetWindowSize(window, 1);
    answerFirst();
    await first;
    expect(windowCalls(calls).filter((call) => call.startsWith("set_size "))).toEqual([
      'set_size {"type":"Physical","width":196,"height":212}',
    ]);
  });
});

describe("placePetWindow", () => {
  const size = { width: 90, height: 98 };
  it.each<[string, { x: number; y: number }, Monitor[], { x: number; y: number }]>([
    ["fits: kept", { x: 48, y: 48 }, [monitor(0, 0, 1920, 1080)], { x: 48, y: 48 }],
    ["left on a larger monitor: moved into the smaller one", { x: 5000, y: 4000 }, [monitor(0, 0, 1280, 720)], { x: 1190, y: 622 }],
    ["half off the left edge: pushed in", { x: -40, y: 100 }, [monitor(0, 0, 1920, 1080)], { x: 0, y: 100 }],
    ["on a monitor left of the main one: kept", { x: -1000, y: 100 }, [monitor(-1920, 0, 1920, 1080), monitor(0, 0, 1920, 1080)], { x: -1000, y: 100 }],
    ["across two monitors: onto the one it overlaps most", { x: 1900, y: 10 }, [monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)], { x: 1920, y: 10 }],
    ["in a gap between monitors: onto the nearest", { x: 2000, y: 500 }, [monitor(0, 0, 1920, 1080), monitor(2400, 0, 1920, 1080)], { x: 1830, y: 500 }],
    ["no monitors: kept", { x: 9000, y: 9000 }, [], { x: 9000, y: 9000 }],
  ])("%s", (_, position, monitors, expected) => {
    expect(placePetWindow(position, size, monitors)).toEqual(expected);
  });

  it("keeps the window off a panel that shortens the work area", () => {
    const withPanel = { ...monitor(0, 0, 1920, 1080), workArea: { position: { x: 0, y: 32 }, size: { width: 1920, height: 1048 } } };
    expect(placePetWindow({ x: 48, y: 0 }, size, [withPanel])).toEqual({ x: 48, y: 32 });
  });
});
