import { act, renderHook } from "@testing-library/react";
import { beforeEach, expect, it } from "vitest";
import { useApplyTheme, useTheme } from "@/hooks/use-theme";
import { useSettingsStore } from "@/stores/settings-store";

const root = document.documentElement;

beforeEach(() => {
  root.className = "dark";
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
});

it("applies the chosen preset again only when its id changes", () => {
  renderHook(() => useApplyTheme());
  expect(root.getAttribute("data-theme")).toBe("default-dark");

  root.setAttribute("data-theme", "marker");
  act(() => useSettingsStore.setState({ themePreset: "default-dark" }));
  expect(root.getAttribute("data-theme")).toBe("marker");

  act(() => useSettingsStore.setState({ themePreset: "ayu-light" }));
  expect(root.getAttribute("data-theme")).toBe("ayu-light");
  expect(root.className).toBe("light");
});

it("describes the chosen preset", () => {
  useSettingsStore.setState({ themePreset: "ayu-mirage" });
  const { result } = renderHook(() => useTheme());
  expect(result.current).toMatchObject({
    presetId: "ayu-mirage",
    appearance: "dark",
    monacoThemeId: "kestrow-ayu-mirage",
    terminalPalette: { background: "#1f2430" },
  });
  expect(result.current.preset.label).toBe("Ayu Mirage");
});
