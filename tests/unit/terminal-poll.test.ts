import { afterEach, expect, it, vi } from "vitest";
import { createTerminalRegistry } from "@/components/terminal/terminal-registry";
import { themePresets } from "@/lib/theme/presets";

afterEach(() => vi.useRealTimers());

it("runs no timer while there is no terminal to read", () => {
  vi.useFakeTimers();
  const registry = createTerminalRegistry({
    fontSize: 14,
    palette: themePresets[0].terminalPalette,
    onLoadingChange: () => undefined,
    isRestoreOffered: () => false,
    onTyped: () => undefined,
  });
  registry.sync([], () => undefined);
  registry.showWorkspace("ws-empty");
  vi.runOnlyPendingTimers();
  expect(vi.getTimerCount()).toBe(0);
  registry.stop();
});
