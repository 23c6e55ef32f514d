import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { formatBytes } from "@/lib/format-bytes";
import { progressPercent, UpdateDialog, type UpdateDialogProps } from "@/components/update/update-dialog";
import { UpdatesTab } from "@/components/update/updates-tab";
import { useUpdater, type UpdateInfo } from "@/components/update/use-updater";
import { useSettingsStore } from "@/stores/settings-store";
import { deliverEvent, installFakeBridge, listenerCount, removeFakeBridge, settle, type BridgeCall } from "./support/fake-bridge";

const update: UpdateInfo = {
  version: "1.0.2",
  currentVersion: "1.0.1",
  date: "2024-05-01T12:30:00Z",
  body: "  Faster terminals.\nFewer bugs.  ",
};

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

describe("formatBytes", () => {
  it.each([
    [512, "512 B"],
    [1536, "1.5 KB"],
    [1048576, "1.0 MB"],
    [5368709120, "5.0 GB"],
    [2 * 1024 ** 4, "2048.0 GB"],
    [0, "0 KB"],
    [-1, "0 KB"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe("useUpdater", () => {
  let calls: BridgeCall[];
  let answer: () => unknown;

  beforeEach(() => {
    useSettingsStore.setState({ ...useSettingsStore.getInitialState(), githubToken: "secret" }, true);
    answer = () => null;
    calls = installFakeBridge({
      "plugin:app|version": () => "1.0.1",
      check_for_updates_custom: () => answer(),
      install_update_custom: () => answer(),
    });
  });

  async function checked(silent: boolean) {
    const hook = renderHook(() => useUpdater());
    let found: UpdateInfo | null | undefined;
    await act(async () => {
      found = await hook.result.current.checkForUpdates({ silent });
    });
    const { status, message, error, isModalOpen, updateInfo } = hook.result.current;
    return { hook, found, outcome: { status, message, error, isModalOpen, updateInfo } };
  }

  const failing = () => {
    throw "GitHub Personal Access Token is required for checking updates in a private repository.";
  };
  const refusal =
    "Could not check for updates. GitHub Personal Access Token is required for checking updates in a private repository.";

  it.each([
    ["silent, none", true, () => null, { status: "idle", message: "Kestrow 1.0.1 is up to date.", error: null, isModalOpen: false, updateInfo: null }],
    ["visible, none", false, () => null, { status: "up-to-date", message: "Kestrow 1.0.1 is up to date.", error: null, isModalOpen: false, updateInfo: null }],
    ["silent, found", true, () => update, { status: "available", message: null, error: null, isModalOpen: true, updateInfo: update }],
    ["visible, found", false, () => update, { status: "available", message: null, error: null, isModalOpen: true, updateInfo: update }],
    ["silent, failing", true, failing, { status: "idle", message: null, error: null, isModalOpen: false, updateInfo: null }],
    ["visible, failing", false, failing, { status: "error", message: null, error: refusal, isModalOpen: true, updateInfo: null }],
  ])("a check %s", async (_name, silent, reply, expected) => {
    answer = reply;
    const { found, outcome } = await checked(silent);
    expect(outcome).toEqual(expected);
    expect(found).toEqual(expected.updateInfo);
    expect(calls.find((call) => call.command === "check_for_updates_custom")?.args).toEqual({ token: "secret" });
  });

  it("without the bridge reports updates as unsupported, and a silent check changes nothing", async () => {
    removeFakeBridge();
    expect((await checked(true)).outcome).toMatchObject({ status: "idle", message: null, isModalOpen: false });
    const { outcome, hook } = await checked(false);
    expect(outcome).toMatchObject({ status: "unsupported", message: "Updates are only available in the desktop app.", isModalOpen: true });
    expect(hook.result.current.isSupported).toBe(false);
    act(() => hook.result.current.closeModal());
    expect(hook.result.current).toMatchObject({ status: "idle", isModalOpen: false });
  });

  it("an unreadable version leaves it out of the up-to-date message", async () => {
    installFakeBridge({ "plugin:app|version": () => { throw "no"; }, check_for_updates_custom: () => null });
    expect((await checked(false)).outcome.message).toBe("Kestrow is up to date.");
  });

  it("installs with the progress the backend sends, and reports a failed installation", async () => {
    answer = () => update;
    const { hook } = await checked(true);
    await act(settle);
    expect(listenerCount("update-progress")).toBe(1);

    let finish!: (value: unknown) => void;
    answer = () => new Promise((resolve) => (finish = resolve));
    let installing!: Promise<void>;
    act(() => {
      installing = hook.result.current.installUpdate();
    });
    expect(hook.result.current.status).toBe("downloading");
    await act(async () => {
      deliverEvent("update-progress", { downloaded: 10, total: 40 });
      deliverEvent("update-progress", { downloaded: 30, total: 40 });
      await new Promise((done) => requestAnimationFrame(() => done(null)));
    });
    expect(hook.result.current.progress).toEqual({ downloaded: 30, total: 40 });
    await act(async () => {
      finish(null);
      await installing;
    });
    expect(hook.result.current.status).toBe("installing");

    answer = () => {
      throw "No update available to install";
    };
    await act(() => hook.result.current.installUpdate());
    expect(hook.result.current).toMatchObject({
      status: "error",
      error: "Could not install the update. No update available to install",
    });
    hook.unmount();
    expect(listenerCount("update-progress")).toBe(0);
  });

  it.each([
    ["a failed installation offers the update no more: the backend has given it up", "install", null],
    ["a failed visible check keeps offering the update the backend still holds", "check", update],
  ] as const)("%s", async (_name, action, offered) => {
    answer = () => update;
    const { hook } = await checked(true);
    answer = failing;
    await act(async () => {
      if (action === "install") await hook.result.current.installUpdate();
      else await hook.result.current.checkForUpdates({ silent: false });
    });
    expect(hook.result.current).toMatchObject({ status: "error", isModalOpen: true, updateInfo: offered });
  });

  it.each([
    ["found an update stays available", () => update, "available"],
    ["found none returns to idle", () => null, "idle"],
    ["failed returns to idle", failing, "idle"],
  ])("closing the dialog after a check that %s", async (_name, reply, status) => {
    answer = reply;
    const { hook } = await checked(false);
    act(() => hook.result.current.closeModal());
    expect(hook.result.current).toMatchObject({ status, isModalOpen: false });
  });

  it("keeps its operations for the page's life", async () => {
    const { hook } = await checked(false);
    const first = hook.result.current;
    hook.rerender();
    expect(hook.result.current.checkForUpdates).toBe(first.checkForUpdates);
    expect(hook.result.current.installUpdate).toBe(first.installUpdate);
  });
});

describe("UpdateDialog", () => {
  const props = (changes: Partial<UpdateDialogProps> = {}): UpdateDialogProps => ({
    isOpen: true,
    status: "available",
    updateInfo: update,
    progress: { downloaded: 0 },
    message: null,
    error: null,
    onUpdate: () => {},
    onCheckAgain: () => {},
    onClose: () => {},
    ...changes,
  });

  it("draws nothing while closed", () => {
    const { container } = render(<UpdateDialog {...props({ isOpen: false })} />);
    expect(container.innerHTML).toBe("");
  });

  it("offers the update with its versions and changelog", () => {
    let closed = 0;
    let updated = 0;
    render(<UpdateDialog {...props({ onClose: () => closed++, onUpdate: () => updated++ })} />);
    screen.getByRole("heading", { name: "Update available" });
    screen.getByText("1.0.1 -> 1.0.2");
    screen.getByText("Changelog");
    // Trimmed, its line breaks kept.
    screen.getByText("Faster terminals.\nFewer bugs.", { normalizer: (text) => text });
    screen.getByText(new Date(update.date!).toLocaleDateString());
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    fireEvent.click(screen.getByRole("button", { name: "Close update dialog" }));
    fireEvent.click(screen.getByRole("button", { name: "Update and relaunch" }));
    expect([closed, updated]).toEqual([2, 1]);
  });

  it.each([
    ["error", "Update failed", "Close"],
    ["up-to-date", "Kestrow is up to date", "Close"],
    ["unsupported", "Updates unavailable", "Close"],
    ["checking", "Update available", "Close"],
  ] as const)("titles %s as %s", (status, title, secondary) => {
    render(<UpdateDialog {...props({ status, updateInfo: null, message: "Note", error: "Broken" })} />);
    screen.getByRole("heading", { name: title });
    screen.getByRole("button", { name: secondary });
    screen.getByText("Note");
    screen.getByText("Broken");
    expect(screen.queryByRole("button", { name: "Update and relaunch" })).toBeNull();
    expect(screen.queryByText("Checking for updates...") !== null).toBe(status === "checking");
  });

  it("after a failure with no update left offers only a new check and closing", () => {
    let checks = 0;
    let closed = 0;
    render(
      <UpdateDialog
        {...props({ status: "error", updateInfo: null, error: "Could not install the update. Broken", onCheckAgain: () => checks++, onClose: () => closed++ })}
      />,
    );
    screen.getByRole("heading", { name: "Update failed" });
    expect(screen.queryByText("Changelog")).toBeNull();
    const buttons = screen.getAllByRole("button").map((button) => button.textContent || button.getAttribute("aria-label"));
    expect(buttons).toEqual(["Close update dialog", "Close", "Check again"]);
    fireEvent.click(screen.getByRole("button", { name: "Check again" }));
    expect([checks, closed]).toEqual([1, 0]);
  });

  it("cannot be closed while busy and shows the progress", () => {
    let closed = 0;
    const { rerender } = render(
      <UpdateDialog {...props({ status: "downloading", progress: { downloaded: 1536, total: 4096 }, onClose: () => closed++ })} />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Close update dialog" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(closed).toBe(0);
    expect((screen.getByRole("button", { name: "Downloading..." }) as HTMLButtonElement).disabled).toBe(true);
    screen.getByText("Downloading update...");
    screen.getByText("38% (1.5 KB / 4.0 KB)");
    expect(screen.getByRole("progressbar").style.width).toBe("38%");

    rerender(<UpdateDialog {...props({ status: "downloading", progress: { downloaded: 2048, total: null } })} />);
    screen.getByText("2.0 KB");
    expect(screen.getByRole("progressbar").style.width).toBe("0%");

    rerender(<UpdateDialog {...props({ status: "installing", progress: { downloaded: 2048 } })} />);
    screen.getByText("Installing update...");
    expect((screen.getByRole("button", { name: "Installing..." }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole("progressbar").style.width).toBe("100%");
  });

  it.each([
    [{ downloaded: 50, total: 200 }, 25],
    [{ downloaded: 1, total: 3 }, 33],
    [{ downloaded: 500, total: 200 }, 100],
    [{ downloaded: 5, total: 0 }, 0],
    [{ downloaded: 5, total: null }, 0],
    [{ downloaded: 5 }, 0],
  ])("counts %o as %d percent", (progress, percent) => {
    expect(progressPercent(progress)).toBe(percent);
  });

  it("says when a release has no changelog", () => {
    render(<UpdateDialog {...props({ updateInfo: { ...update, body: " \n ", date: null } })} />);
    screen.getByText("No changelog was provided for this release.");
  });
});

describe("UpdatesTab", () => {
  it("checks on request and shows what the check said", () => {
    let checks = 0;
    const { rerender } = render(
      <UpdatesTab status="idle" message="Kestrow 1.0.1 is up to date." error="Broken" isSupported onCheckForUpdates={() => checks++} />,
    );
    screen.getByText("Kestrow checks GitHub Releases for signed desktop updates.");
    screen.getByText("Kestrow 1.0.1 is up to date.");
    screen.getByText("Broken");
    expect(screen.queryByText("Updates are only available in the installed desktop app.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    expect(checks).toBe(1);

    rerender(<UpdatesTab status="checking" message={null} error={null} isSupported={false} onCheckForUpdates={() => checks++} />);
    expect((screen.getByRole("button", { name: "Checking..." }) as HTMLButtonElement).disabled).toBe(true);
    screen.getByText("Updates are only available in the installed desktop app.");
    rerender(<UpdatesTab status="idle" message={null} error={null} isSupported />);
    expect((screen.getByRole("button", { name: "Check for updates" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("edits the token in a masked field", () => {
    useSettingsStore.setState({ ...useSettingsStore.getInitialState(), githubToken: "old" }, true);
    render(<UpdatesTab status="idle" message={null} error={null} isSupported />);
    const field = screen.getByLabelText(/access token/i);
    expect(field.getAttribute("type")).toBe("password");
    fireEvent.change(field, { target: { value: "new" } });
    expect(useSettingsStore.getState().githubToken).toBe("new");
  });
});
