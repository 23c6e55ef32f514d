import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import LegacySettingsPage from "@/app/settings/page";
import { useSettingsStore } from "@/stores/settings-store";
import { installFakeBridge, removeFakeBridge, savedTexts, settle } from "./support/fake-bridge";

afterEach(() => {
  cleanup();
  removeFakeBridge();
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
});

it("reads the stored settings before any control can save, so a change keeps every other stored value", async () => {
  let answer!: (text: string) => void;
  const calls = installFakeBridge({
    load_settings: () => new Promise<string>((resolve) => (answer = resolve)),
  });
  render(<LegacySettingsPage />);
  const fontSize = screen.getByLabelText("Default Font Size") as HTMLInputElement;
  const timeout = screen.getByLabelText("Auto-clear Inactive Sessions") as HTMLSelectElement;
  expect([fontSize.matches(":disabled"), timeout.matches(":disabled")]).toEqual([true, true]);

  await act(async () => answer('{"themePreset":"ayu-dark","sessionTimeoutMinutes":45,"petScale":0.5}'));
  expect(fontSize.matches(":disabled")).toBe(false);
  // 45 minutes is none of the choices: the first one is shown and nothing is stored for it.
  expect(timeout.value).toBe("0");
  expect((screen.getByLabelText("Color Theme") as HTMLSelectElement).value).toBe("ayu-dark");

  fireEvent.change(fontSize, { target: { value: "30" } });
  fireEvent.change(timeout, { target: { value: "120" } });
  await settle();
  expect(savedTexts(calls, "save_settings").map((text) => JSON.parse(text))).toMatchObject([
    { defaultFontSize: 30, themePreset: "ayu-dark", sessionTimeoutMinutes: 45, petScale: 0.5 },
    { defaultFontSize: 30, themePreset: "ayu-dark", sessionTimeoutMinutes: 120, petScale: 0.5 },
  ]);
});
