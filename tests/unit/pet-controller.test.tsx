import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PetController } from "@/components/pet/pet-controller";
import { defaultPetSync, readPetSync, writePetSync } from "@/lib/pets/sync";
import { resumeSaves } from "@/stores/persistence";
import { useActivityStore } from "@/stores/activity-store";
import { useSettingsStore } from "@/stores/settings-store";
import { installFakeBridge, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

let calls: BridgeCall[];
let startedAt: number;

// When each record went out, in milliseconds since the test began, with whether it said the pet is on.
const sends = () =>
  calls
    .filter((call) => call.command === "plugin:event|emit")
    .map((call) => (call.args.payload as { petEnabled: boolean }).petEnabled);
const sendTimes: number[] = [];

function settings(petEnabled: boolean) {
  useSettingsStore.setState({ petEnabled, isHydrated: true });
}

async function wait(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  sendTimes.length = 0;
  startedAt = Date.now();
  useSettingsStore.setState({ ...useSettingsStore.getInitialState(), isHydrated: false }, true);
  useActivityStore.setState(useActivityStore.getInitialState(), true);
  calls = installFakeBridge({
    "plugin:webview|get_all_webviews": () => [{ label: "main" }, { label: "pet" }],
    "plugin:window|scale_factor": () => 1,
    "plugin:window|inner_size": () => ({ width: 90, height: 98 }),
    "plugin:window|available_monitors": () => [],
    "plugin:event|emit": () => void sendTimes.push(Date.now() - startedAt),
  });
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  resumeSaves();
  vi.useRealTimers();
});

describe("PetController", () => {
  it("does nothing before the settings are loaded or while the pet is off", async () => {
    render(<PetController />);
    await wait(5_000);
    settings(false);
    await wait(5_000);
    expect(calls.filter((call) => call.command !== "plugin:window|hide" && !call.command.includes("webview"))).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("shows the window and sends at once, after 250 ms and 1 s, then every 1.5 s", async () => {
    render(<PetController />);
    act(() => settings(true));
    await wait(4_600);
    expect(sendTimes).toEqual([0, 250, 1000, 1500, 3000, 4500]);
    expect(calls.map((call) => call.command)).toContain("plugin:window|show");
  });

  it("sends one record saying off when switched off, then nothing, and no doubled cadence when back on", async () => {
    render(<PetController />);
    act(() => settings(true));
    await wait(2_000);
    act(() => useSettingsStore.setState({ petEnabled: false }));
    await wait(10);
    const beforeOff = sends().length;
    act(() => useActivityStore.getState().beginAgentRun());
    await wait(10_000);
    expect(sends().slice(beforeOff - 1)).toEqual([false]);
    expect(readPetSync().petEnabled).toBe(false);
    expect(vi.getTimerCount()).toBe(0);

    sendTimes.length = 0;
    startedAt = Date.now();
    act(() => useSettingsStore.setState({ petEnabled: true }));
    await wait(3_100);
    expect(sendTimes).toEqual([0, 250, 1000, 1500, 3000]);
  });

  it("tells a pet page that still holds an 'on' from an earlier run that the pet is off", async () => {
    writePetSync({ ...defaultPetSync, petEnabled: true });
    render(<PetController />);
    act(() => settings(false));
    await wait(5_000);
    expect(sends()).toEqual([false]);
  });

  it("adopts the acknowledgement the pet stored for the current completion", async () => {
    const completion = useActivityStore.getState().notifyRunCompleted({ exitCode: 0, agentLabel: "Claude", sessionId: "s" });
    writePetSync({ ...defaultPetSync, petEnabled: true, lastRunCompletion: completion, acknowledgedRunCompletionId: completion.id });
    render(<PetController />);
    act(() => settings(true));
    await wait(10);
    expect(useActivityStore.getState().acknowledgedRunCompletionId).toBe(completion.id);

    // A newer completion is the pet's to react to.
    act(() => void useActivityStore.getState().notifyRunCompleted({ exitCode: 1, agentLabel: "Claude", sessionId: "s" }));
    await wait(10);
    expect(useActivityStore.getState().acknowledgedRunCompletionId).toBeNull();
  });
});
