import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SettingsModal, type SettingsTabId } from "@/components/settings/settings-modal";
import { reloadPage } from "@/lib/reload-page";
import { resumeSaves } from "@/stores/persistence";
import { useSessionStore } from "@/stores/session-store";
import { useSettingsStore } from "@/stores/settings-store";
import { installFakeBridge, removeFakeBridge, savedTexts, settle, type BridgeCall } from "./support/fake-bridge";

vi.mock("@/lib/reload-page", () => ({ reloadPage: vi.fn() }));

const stats = (workspaces: number) => ({
  workspaces_size: workspaces,
  terminals_size: 0.5,
  history_size: 0,
  settings_size: 0.2,
  activity_size: 1,
  total_size: workspaces + 1.7,
});

let calls: BridgeCall[];
let workspacesSize: number;
let clearStorage: (args: Record<string, unknown>) => unknown;

beforeEach(() => {
  workspacesSize = 6;
  clearStorage = () => null;
  useSettingsStore.setState({ ...useSettingsStore.getInitialState(), isHydrated: true }, true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  calls = installFakeBridge({
    get_platform_info: () => ({
      os: "linux",
      arch: "x86_64",
      appDataDir: "/home/u/.local/share/com.kestrow.app",
      pathSeparator: "/",
      defaultShell: "/bin/bash",
    }),
    get_storage_stats: () => stats(workspacesSize),
    clear_storage: (args) => clearStorage(args),
  });
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  resumeSaves();
  vi.mocked(reloadPage).mockClear();
  vi.restoreAllMocks();
});

function modal(initialTab: SettingsTabId = "settings") {
  return <SettingsModal isOpen initialTab={initialTab} onClose={() => {}} />;
}

async function open(initialTab?: SettingsTabId) {
  const view = render(modal(initialTab));
  await act(settle);
  return view;
}

const commands = () => calls.map((call) => call.command);

// Clear All Data, and the same button of the question it asks.
function clearAllData() {
  fireEvent.click(screen.getByRole("button", { name: "Clear All Data" }));
  fireEvent.click(within(screen.getByRole("dialog", { name: "Clear all data" })).getByRole("button", { name: "Clear All Data" }));
}
const row = (label: string) => within(screen.getByRole("group", { name: label }));

describe("opening", () => {
  it("from Help shows the help alone; from Settings the tab bar on Storage with fresh figures", async () => {
    const { rerender } = await open("help");
    expect(screen.queryByRole("tablist")).toBeNull();
    expect(screen.getByText("Keyboard Shortcuts")).toBeTruthy();

    rerender(modal("settings"));
    await act(settle);
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("Storage");
    expect(screen.getByText("Data: /home/u/.local/share/com.kestrow.app")).toBeTruthy();
    expect(screen.getByText("6.00 KB")).toBeTruthy();
    expect(screen.getByText("7.70 KB")).toBeTruthy();
  });

  it.each([
    ["Linux x86_64", "Ctrl +", "Ctrl -"],
    ["MacIntel", "⌘ +", "⌘ -"],
  ])("on %s names the font keys %s and %s, and the version the app reports", async (platform, larger, smaller) => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    installFakeBridge({ "plugin:app|version": () => "2.3.4" });
    await open("help");
    expect([...document.querySelectorAll("kbd")].map((key) => key.textContent)).toEqual([larger, smaller]);
    expect(screen.getByText("Kestrow v2.3.4")).toBeTruthy();
  });

  it("shows zeros and no total before the first figures, and keeps them when the figures cannot be read", async () => {
    installFakeBridge({ get_storage_stats: () => ({ total_size: "big" }) });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await open();
    expect(screen.getAllByText("~0 KB")).toHaveLength(4);
    expect(screen.getByText("—")).toBeTruthy();
    expect(screen.getByText("Data: Loading data location...")).toBeTruthy();
  });
});

describe("clearing", () => {
  it("one document deletes it and reads the figures again", async () => {
    await open();
    workspacesSize = 0;
    fireEvent.click(row("Workspaces").getByText("Clear"));
    await act(settle);
    expect(calls.find((call) => call.command === "clear_storage")?.args).toEqual({ storageType: "workspaces" });
    expect(commands().slice(-2)).toEqual(["clear_storage", "get_storage_stats"]);
    expect(row("Workspaces").getByText("~0 KB")).toBeTruthy();
  });

  it("all data asks first, naming what goes and the terminals the reload ends; Cancel clears nothing", async () => {
    useSessionStore.setState({
      sessions: ["s1", "s2"].map((id) => ({ id, workspaceId: "w", title: id, createdAt: "2024-01-01T00:00:00.000Z" })),
    });
    await open();
    fireEvent.click(screen.getByRole("button", { name: "Clear All Data" }));
    const question = screen.getByRole("dialog", { name: "Clear all data" });
    expect(question.textContent).toContain(
      "Delete every workspace, terminal session, history entry, activity item and setting, the access token included? " +
        "The app then reloads, which ends its 2 terminals.",
    );
    expect(document.activeElement).toBe(within(question).getByRole("button", { name: "Cancel" }));

    fireEvent.click(within(question).getByRole("button", { name: "Cancel" }));
    await act(settle);
    expect(screen.queryByRole("dialog", { name: "Clear all data" })).toBeNull();
    expect(commands()).not.toContain("clear_storage");
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it("all data stops every save until the reload, so nothing written meanwhile brings a document back", async () => {
    let finish!: () => void;
    clearStorage = () => new Promise<void>((resolve) => (finish = resolve));
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await open();

    clearAllData();
    expect(screen.getByText("Clearing...")).toBeTruthy();
    useSettingsStore.getState().updateThemePreset("ayu-light");
    await act(async () => finish());
    await act(settle);
    useSettingsStore.getState().updateDefaultFontSize(14);
    await settle();

    expect(savedTexts(calls, "save_settings")).toEqual([]);
    expect(reloadPage).toHaveBeenCalledOnce();
  });

  it("all data that fails does not reload, and the stores save again", async () => {
    clearStorage = () => {
      throw "Permission denied (os error 13)";
    };
    vi.spyOn(console, "error").mockImplementation(() => {});
    await open();

    clearAllData();
    await act(settle);
    useSettingsStore.getState().updateDefaultFontSize(14);
    await settle();

    expect(reloadPage).not.toHaveBeenCalled();
    expect(savedTexts(calls, "save_settings")).toHaveLength(1);
    expect((screen.getByText("Clear All Data") as HTMLButtonElement).disabled).toBe(false);
  });
});

it("stores the font size as typed, and the preview never goes below 8 px", async () => {
  await open("theme");
  const field = screen.getByLabelText("Terminal Font Size");
  const preview = screen.getByTestId("terminal-preview");

  fireEvent.change(field, { target: { value: "30" } });
  expect(useSettingsStore.getState().defaultFontSize).toBe(30);
  expect(preview.style.fontSize).toBe("30px");

  fireEvent.change(field, { target: { value: "" } });
  expect(useSettingsStore.getState().defaultFontSize).toBe(0);
  expect((field as HTMLInputElement).value).toBe("");
  expect(preview.style.fontSize).toBe("8px");
});
