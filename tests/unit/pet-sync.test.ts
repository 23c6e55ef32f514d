import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { findPetManifest, getPetContentSize, getPetPreviewScale, getPetWindowSize } from "@/lib/pets/catalog";
import { defaultPetSync, readPetSync, sendPetSync, writePetSync, type PetSync } from "@/lib/pets/sync";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const completion = (id: string, exitCode = 0) => ({ id, at: 1, exitCode, agentLabel: "Claude", sessionId: "s1" });

beforeEach(() => localStorage.clear());
afterEach(removeFakeBridge);

describe("pet sizes", () => {
  it.each([
    [0.45, 86, 94, 90, 98],
    [1, 192, 208, 196, 212],
    [0.25, 48, 52, 52, 56],
  ])("at scale %s the cell is %i x %i and the window %i x %i", (scale, cw, ch, ww, wh) => {
    expect(getPetContentSize(scale)).toEqual({ width: cw, height: ch });
    expect(getPetWindowSize(scale)).toEqual({ width: ww, height: wh, contentWidth: cw, contentHeight: ch });
  });

  it("draws the preview 59 x 64 and knows no pet outside the catalogue", () => {
    expect(getPetContentSize(getPetPreviewScale())).toEqual({ width: 59, height: 64 });
    expect(findPetManifest("nobody")).toBeUndefined();
  });
});

describe("readPetSync", () => {
  it.each<[string, Record<string, string>, Partial<PetSync>]>([
    ["nothing stored", {}, {}],
    ["only the settings copy", { kestrow_settings: '{"petEnabled":true,"petId":"sorvane","petScale":0.8}' }, { petEnabled: true, petId: "sorvane", petScale: 0.8 }],
    ["a record that does not parse", { kestrow_pet_sync: "{", kestrow_settings: '{"petEnabled":true}' }, {}],
    ["a record over the settings copy", { kestrow_pet_sync: '{"petId":"brimmel"}', kestrow_settings: '{"petEnabled":true}' }, { petId: "brimmel" }],
  ])("%s", (_, stored, expected) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(readPetSync()).toEqual({ ...defaultPetSync, ...expected });
  });

  it("takes each key only with the right type", () => {
    writePetSync({
      petEnabled: "yes",
      petId: "dragon",
      petScale: 50,
      isAgentRunning: 1,
      lastRunCompletion: { id: 7, exitCode: 0 },
      acknowledgedRunCompletionId: 3,
    } as unknown as PetSync);
    expect(readPetSync()).toEqual({ ...defaultPetSync, petScale: 1 });

    localStorage.setItem("kestrow_pet_sync", JSON.stringify({ petScale: 0.01, lastRunCompletion: { id: "c1", exitCode: "0" } }));
    expect(readPetSync()).toMatchObject({ petScale: 0.25, lastRunCompletion: null });

    localStorage.setItem("kestrow_pet_sync", JSON.stringify({ lastRunCompletion: { id: "c1", exitCode: 2 } }));
    expect(readPetSync().lastRunCompletion).toEqual({ id: "c1", exitCode: 2, at: 0, agentLabel: "", sessionId: "" });
  });
});

describe("sendPetSync", () => {
  const record = (overrides: Partial<PetSync> = {}): PetSync => ({
    ...defaultPetSync,
    petEnabled: true,
    lastRunCompletion: completion("c1"),
    ...overrides,
  });

  it("keeps an acknowledgement stored for the record's own completion, and only that one", async () => {
    writePetSync(record({ acknowledgedRunCompletionId: "c1" }));
    await sendPetSync(record());
    expect(readPetSync().acknowledgedRunCompletionId).toBe("c1");

    // A newer completion is not covered by the old acknowledgement.
    await sendPetSync(record({ lastRunCompletion: completion("c2") }));
    expect(readPetSync().acknowledgedRunCompletionId).toBeNull();
  });

  it("writes the storage only when the text it stores changes, and emits every time", async () => {
    const calls = installFakeBridge({});
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    await sendPetSync(record());
    await sendPetSync(record());
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(calls).toHaveLength(4);

    await sendPetSync(record({ isAgentRunning: true }));
    expect(setItem).toHaveBeenCalledTimes(2);
    expect(readPetSync().isAgentRunning).toBe(true);
    setItem.mockRestore();
  });

  it("emits the stored record to every window and then to the pet window, whose failure is ignored", async () => {
    const calls = installFakeBridge({
      "plugin:event|emit_to": () => {
        throw "window not found: pet";
      },
    });
    await sendPetSync(record());
    const stored = readPetSync();
    expect(calls).toEqual([
      { command: "plugin:event|emit", args: { event: "pet:sync", payload: stored } },
      { command: "plugin:event|emit_to", args: { target: "pet", event: "pet:sync", payload: stored } },
    ]);
    expect(Object.keys(JSON.parse(localStorage.getItem("kestrow_pet_sync")!))).toEqual([
      "petEnabled",
      "petId",
      "petScale",
      "isAgentRunning",
      "lastRunCompletion",
      "acknowledgedRunCompletionId",
    ]);
  });
});
