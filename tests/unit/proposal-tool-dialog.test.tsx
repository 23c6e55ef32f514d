import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { OpenSpecDialog } from "@/components/proposal-tool/proposal-tool-dialog";
import { useOpenSpecStatus } from "@/components/proposal-tool/proposal-tool-status";
import type { CommandResult } from "@/lib/command-result";
import { deferred } from "./support/deferred";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

afterEach(() => {
  cleanup();
  removeFakeBridge();
  useOpenSpecStatus.setState(useOpenSpecStatus.getInitialState(), true);
});

describe("the OpenSpec dialog", () => {
  it("offers the install, shows a failure, and after a success the guide; reopening checks again", async () => {
    let version: string | null = null;
    const installs: CommandResult[] = [
      { success: false, stdout: "npm ERR! code EACCES", stderr: "" },
      { success: true, stdout: "added 1 package", stderr: "" },
    ];
    installFakeBridge({
      openspec_version: () => version,
      install_openspec: () => installs.shift(),
    });
    const onClose = vi.fn();
    const { rerender } = render(<OpenSpecDialog isOpen onClose={onClose} />);
    expect(screen.getByText("Checking OpenSpec installation...")).toBeTruthy();

    fireEvent.click(await screen.findByRole("button", { name: "Install OpenSpec" }));
    expect(screen.getByText("Installing OpenSpec (may take a minute)...")).toBeTruthy();
    expect(await screen.findByText("npm ERR! code EACCES")).toBeTruthy();
    expect(screen.getByText("Installation failed")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    expect(await screen.findByText("Version: latest")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    expect(onClose).toHaveBeenCalledTimes(1);

    version = "0.12.0";
    rerender(<OpenSpecDialog isOpen={false} onClose={onClose} />);
    expect(screen.queryByRole("dialog")).toBeNull();
    rerender(<OpenSpecDialog isOpen onClose={onClose} />);
    expect(screen.getByText("Checking OpenSpec installation...")).toBeTruthy();
    expect(await screen.findByText("Version: 0.12.0")).toBeTruthy();
  });

  it("counts an install that ends after the dialog was closed", async () => {
    const install = deferred<CommandResult>();
    installFakeBridge({ openspec_version: () => null, install_openspec: () => install.promise });
    const { rerender } = render(<OpenSpecDialog isOpen onClose={() => undefined} />);
    fireEvent.click(await screen.findByRole("button", { name: "Install OpenSpec" }));
    rerender(<OpenSpecDialog isOpen={false} onClose={() => undefined} />);
    expect(useOpenSpecStatus.getState().installed).toBe(false);
    await act(async () => install.answer({ success: true, stdout: "added 1 package", stderr: "" }));
    expect(useOpenSpecStatus.getState().installed).toBe(true);
  });

  it.each([
    ["a tool that cannot start", () => {
      throw "No such file or directory (os error 2)";
    }],
    ["an empty version", () => ""],
  ])("%s reads as not installed", async (_case, check) => {
    installFakeBridge({ openspec_version: check });
    render(<OpenSpecDialog isOpen onClose={() => undefined} />);
    expect(await screen.findByText("OpenSpec not installed")).toBeTruthy();
  });
});
