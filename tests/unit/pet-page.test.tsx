import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PetPage } from "@/components/pet/pet-page";
import { defaultPetSync } from "@/lib/pets/sync";
import { deliverEvent, installFakeBridge, listenerCount, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

let calls: BridgeCall[];

const sizes = () =>
  calls.filter((call) => call.command === "plugin:window|set_size").map((call) => call.args.value as { width: number });

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  calls = installFakeBridge({
    "plugin:window|scale_factor": () => 1,
    "plugin:window|inner_size": () => ({ width: 0, height: 0 }),
    pet_is_cursor_inside: () => false,
    load_settings: () => "",
  });
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("PetPage", () => {
  it("while the pet is off draws nothing and runs no timer", async () => {
    const { container } = render(<PetPage />);
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(container.innerHTML).toBe("");
    expect(vi.getTimerCount()).toBe(0);
    expect(document.documentElement.classList.contains("pet-window")).toBe(true);
    expect(listenerCount("pet:sync")).toBe(1);
  });

  it("follows pet:sync: draws the pet and sizes the window while on, and stops everything when off", async () => {
    render(<PetPage />);
    await act(() => vi.advanceTimersByTimeAsync(10));
    act(() => deliverEvent("pet:sync", { ...defaultPetSync, petEnabled: true, petScale: 50, petId: "mervitt" }));
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(screen.getByRole("img", { name: "Mervitt desktop pet" })).toBeTruthy();
    // A stray scale is held to the largest size.
    expect(sizes().length).toBeGreaterThan(0);
    expect(sizes().every((size) => size.width === 196)).toBe(true);
    expect(calls.some((call) => call.command === "pet_is_cursor_inside")).toBe(true);

    act(() => deliverEvent("pet:sync", { ...defaultPetSync }));
    await act(() => vi.advanceTimersByTimeAsync(10));
    expect(screen.queryByRole("img")).toBeNull();
    const settled = calls.length;
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(calls.length).toBe(settled);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("ends at the latest size when a setup for the size before still waits on the overlay", async () => {
    // The overlay calls made while the first size is shown are answered only after the size has changed.
    let holding = false;
    const held: (() => void)[] = [];
    calls = installFakeBridge({
      "plugin:window|scale_factor": () => 1,
      "plugin:window|inner_size": () => ({ width: 0, height: 0 }),
      pet_is_cursor_inside: () => false,
      load_settings: () => "",
      pet_configure_overlay: () => (holding ? new Promise<null>((answer) => held.push(() => answer(null))) : null),
    });
    render(<PetPage />);
    await act(() => vi.advanceTimersByTimeAsync(10));
    holding = true;
    act(() => deliverEvent("pet:sync", { ...defaultPetSync, petEnabled: true, petScale: 0.25 }));
    await act(() => vi.advanceTimersByTimeAsync(10));
    holding = false;
    act(() => deliverEvent("pet:sync", { ...defaultPetSync, petEnabled: true, petScale: 1 }));
    await act(() => vi.advanceTimersByTimeAsync(500));
    for (const answer of held) answer();
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(sizes().at(-1)?.width).toBe(196);
  });

  it("takes a record stored by the main window through the storage event", async () => {
    render(<PetPage />);
    await act(() => vi.advanceTimersByTimeAsync(10));
    const value = JSON.stringify({ ...defaultPetSync, petEnabled: true, petId: "brimmel" });
    act(() => void window.dispatchEvent(new StorageEvent("storage", { key: "kestrow_pet_sync", newValue: value })));
    expect(screen.getByRole("img", { name: "Brimmel desktop pet" })).toBeTruthy();
  });

  it("stops listening when it goes away, also when the listener is granted afterwards", async () => {
    const { unmount } = render(<PetPage />);
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(10));
    expect(listenerCount("pet:sync")).toBe(0);
  });
});
