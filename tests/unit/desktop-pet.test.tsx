import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DesktopPet } from "@/components/pet/desktop-pet";
import { PetTab } from "@/components/pet/pet-tab";
import { defaultPetSync, readPetSync, type PetSync } from "@/lib/pets/sync";
import { resumeSaves } from "@/stores/persistence";
import { useSettingsStore } from "@/stores/settings-store";
import { installFakeBridge, removeFakeBridge, savedTexts } from "./support/fake-bridge";

const withCompletion: PetSync = {
  ...defaultPetSync,
  petEnabled: true,
  lastRunCompletion: { id: "c1", at: 1, exitCode: 0, agentLabel: "Claude", sessionId: "s" },
};

const pet = () => screen.getByRole("img", { name: "Quillop desktop pet" });
const state = () => pet().dataset.animationState;

function press(at: { x: number; y: number }) {
  fireEvent.pointerDown(pet(), { clientX: at.x, clientY: at.y, screenX: at.x, screenY: at.y, pointerId: 1 });
}
function moveTo(at: { x: number; y: number }) {
  fireEvent.pointerMove(window, { clientX: at.x, clientY: at.y, screenX: at.x, screenY: at.y, buttons: 1 });
}
function release() {
  fireEvent.pointerUp(window, { pointerId: 1 });
}

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  resumeSaves();
  vi.restoreAllMocks();
});

describe("DesktopPet in the page", () => {
  it("takes a press that moves under 5 pixels as a click that acknowledges the completion", () => {
    render(<DesktopPet mode="overlay" sync={withCompletion} />);
    expect(state()).toBe("jumping");
    press({ x: 30, y: 30 });
    moveTo({ x: 33, y: 33 });
    release();
    expect(state()).toBe("idle");
    expect(readPetSync().acknowledgedRunCompletionId).toBe("c1");
    expect(pet().style.left).toBe("24px");
  });

  it("runs the way it is dragged, follows the pointer inside the viewport and acknowledges nothing", () => {
    render(<DesktopPet mode="overlay" sync={withCompletion} />);
    press({ x: 30, y: 30 });
    moveTo({ x: 60, y: 30 });
    expect(state()).toBe("running-right");
    expect([pet().style.left, pet().style.top]).toEqual(["54px", "24px"]);
    moveTo({ x: 50, y: 40 });
    expect(state()).toBe("running-left");
    moveTo({ x: 50, y: 80 });
    expect(state()).toBe("running-left");
    expect(pet().className).not.toContain("pet-hover-bounce");
    moveTo({ x: 5000, y: -300 });
    expect([pet().style.left, pet().style.top]).toEqual([`${window.innerWidth - 86}px`, "0px"]);
    release();
    expect(state()).toBe("jumping");
    expect(readPetSync().acknowledgedRunCompletionId).toBeNull();
  });

  it("starts where it was left, kept inside the viewport", () => {
    localStorage.setItem("kestrow_pet_position", JSON.stringify({ x: 99999, y: 10 }));
    render(<DesktopPet mode="overlay" sync={withCompletion} />);
    expect([pet().style.left, pet().style.top]).toEqual([`${window.innerWidth - 86}px`, "10px"]);
  });

  it("draws nothing for a pet outside the catalogue", () => {
    const { container } = render(<DesktopPet mode="overlay" sync={{ ...withCompletion, petId: "nobody" }} />);
    expect(container.innerHTML).toBe("");
  });
});

describe("PetTab", () => {
  beforeEach(() => {
    useSettingsStore.setState({ ...useSettingsStore.getInitialState(), isHydrated: true }, true);
  });

  it("shows the defaults and stores every change at once", async () => {
    const calls = installFakeBridge();
    render(<PetTab />);
    expect(screen.getByRole("button", { name: "Disabled" })).toBeTruthy();
    expect(screen.getByRole("button", { name: /^Quillop/ }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("45%")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Disabled" }));
    fireEvent.click(screen.getByRole("button", { name: /^Sorvane/ }));
    fireEvent.change(screen.getByRole("slider", { name: "Pet size" }), { target: { value: "1" } });
    await act(async () => {});

    expect(screen.getByRole("button", { name: "Enabled" })).toBeTruthy();
    expect(screen.getByRole("button", { name: /^Sorvane/ }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("100%")).toBeTruthy();
    const last = JSON.parse(savedTexts(calls, "save_settings").at(-1)!);
    expect(last).toMatchObject({ petEnabled: true, petId: "sorvane", petScale: 1 });
  });
});
