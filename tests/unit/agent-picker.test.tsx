import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AgentPicker, type AgentPickerHandle } from "@/components/agents/agent-picker";
import type { AgentStatus } from "@/lib/agents";
import type { CommandResult } from "@/lib/command-result";
import { installFakeBridge, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

const found = (agentType: string, version: string | null): AgentStatus => ({
  agentType,
  installed: true,
  version,
  command: `${agentType}.cmd`,
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

async function openPicker(detect: (agentType: string) => AgentStatus | Promise<AgentStatus>, install?: (agentType: string) => unknown) {
  const calls = installFakeBridge({
    agent_detect: (args) => detect(args.agentType as string),
    agent_install: (args) => install?.(args.agentType as string),
  });
  const picker = createRef<AgentPickerHandle>();
  const onCreate = vi.fn();
  render(<AgentPicker ref={picker} onCreate={onCreate} />);
  await act(async () => picker.current!.open());
  await screen.findByTestId("agent-cards");
  return { calls, onCreate, picker, card: (id: string) => within(document.querySelector<HTMLElement>(`[data-agent="${id}"]`)!) };
}

const detections = (calls: BridgeCall[], agentType?: string) =>
  calls.filter((call) => call.command === "agent_detect" && (!agentType || call.args.agentType === agentType));

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

describe("the agent picker", () => {
  it("probes every agent but the shell and offers what each one can do", async () => {
    const { calls, onCreate, card } = await openPicker((agentType) => {
      if (agentType === "claude") return found("claude", "1.0.33");
      if (agentType === "amp") return found("amp", null);
      if (agentType === "codex") throw "cmd.exe: not found";
      return { agentType, installed: false, version: null, command: agentType };
    });

    await card("claude").findByText("Installed");
    expect(detections(calls).map((call) => call.args.agentType).sort()).toEqual(
      ["agy", "amp", "claude", "codex", "cursor-agent", "gemini", "opencode"],
    );
    expect(document.querySelector("[data-agent]")?.getAttribute("data-agent")).toBe("opencode");
    expect(card("claude").getByText(/Command:/).textContent).toBe("Command: claude · v1.0.33");
    expect(card("shell").getByText(/Command:/).textContent).toBe("Command: shell");
    expect(card("shell").getByText("Installed")).toBeTruthy();
    expect(card("shell").queryByText("Resume latest")).toBeNull();
    expect(card("amp").getByText("Start")).toBeTruthy();
    expect(card("amp").queryByText("Resume latest")).toBeNull();
    expect(card("codex").getByText("Missing")).toBeTruthy();
    expect(card("codex").getByText(/Command:/).textContent).toBe("Command: codex");
    expect(card("codex").getByText("Install command not configured yet.")).toBeTruthy();
    expect(card("gemini").getByRole("button", { name: "Install" })).toBeTruthy();

    fireEvent.click(card("claude").getByText("Resume latest"));
    fireEvent.click(card("shell").getByText("Start"));
    expect(onCreate.mock.calls.map(([agent, resume]) => [agent.id, resume])).toEqual([
      ["claude", true],
      ["shell", false],
    ]);
  });

  it("tracks each install on its own and shows a failure's text", async () => {
    const installs = { opencode: deferred<CommandResult>(), gemini: deferred<CommandResult>() };
    let opencodeInstalled = false;
    const { calls, card } = await openPicker(
      (agentType) =>
        agentType === "opencode" && opencodeInstalled
          ? found("opencode", "0.9.1")
          : { agentType, installed: false, version: null, command: agentType },
      (agentType) => installs[agentType as keyof typeof installs].promise,
    );
    await card("gemini").findByRole("button", { name: "Install" });

    fireEvent.click(card("opencode").getByRole("button", { name: "Install" }));
    fireEvent.click(card("gemini").getByRole("button", { name: "Install" }));
    expect(card("opencode").getByRole("button", { name: "Installing..." })).toHaveProperty("disabled", true);
    expect(card("gemini").getByRole("button", { name: "Installing..." })).toHaveProperty("disabled", true);
    expect(card("amp").getByRole("button", { name: "Install" })).toHaveProperty("disabled", false);

    opencodeInstalled = true;
    await act(async () => installs.opencode.resolve({ success: true, stdout: "added 1 package", stderr: "" }));
    await waitFor(() => expect(card("opencode").getByText(/Command:/).textContent).toBe("Command: opencode · v0.9.1"));
    expect(card("gemini").getByRole("button", { name: "Installing..." })).toHaveProperty("disabled", true);
    expect(detections(calls, "gemini")).toHaveLength(1);

    await act(async () => installs.gemini.resolve({ success: false, stdout: "", stderr: "" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Failed to install Gemini CLI");
    expect(card("gemini").getByRole("button", { name: "Install" })).toHaveProperty("disabled", false);
    expect(detections(calls, "gemini")).toHaveLength(2);
  });

  it("keeps an install's failure across closing and reopening, also one that ends while closed, until the next install", async () => {
    const installs = { gemini: deferred<CommandResult>(), amp: deferred<CommandResult>(), opencode: deferred<CommandResult>() };
    const missing = (agentType: string) => ({ agentType, installed: false, version: null, command: agentType });
    const { picker, card } = await openPicker(missing, (agentType) => installs[agentType as keyof typeof installs].promise);
    const reopen = async () => {
      await act(async () => picker.current!.close());
      await act(async () => picker.current!.open());
      await screen.findByTestId("agent-cards");
    };

    fireEvent.click(await card("gemini").findByRole("button", { name: "Install" }));
    await act(async () => installs.gemini.resolve({ success: false, stdout: "", stderr: "npm ERR! 404" }));
    expect((await screen.findByRole("alert")).textContent).toBe("npm ERR! 404");
    await reopen();
    expect(screen.getByRole("alert").textContent).toBe("npm ERR! 404");

    fireEvent.click(await card("amp").findByRole("button", { name: "Install" }));
    expect(screen.queryByRole("alert")).toBeNull();
    await act(async () => picker.current!.close());
    await act(async () => installs.amp.resolve({ success: false, stdout: "", stderr: "EACCES" }));
    await act(async () => picker.current!.open());
    await screen.findByTestId("agent-cards");
    expect(screen.getByRole("alert").textContent).toBe("EACCES");

    fireEvent.click(await card("opencode").findByRole("button", { name: "Install" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("checks that a successful install left a tool, and shows the install's output when it did not", async () => {
    const install = deferred<CommandResult>();
    const detection = deferred<AgentStatus>();
    let installed = false;
    const { card } = await openPicker(
      (agentType) => (installed ? detection.promise : { agentType, installed: false, version: null, command: agentType }),
      () => install.promise,
    );
    fireEvent.click(await card("amp").findByRole("button", { name: "Install" }));

    installed = true;
    await act(async () =>
      install.resolve({ success: true, stdout: "added 1 package", stderr: "install scripts not yet covered by allowScripts" }),
    );
    expect(card("amp").getByRole("button", { name: "Checking..." })).toHaveProperty("disabled", true);
    expect(screen.queryByRole("alert")).toBeNull();

    await act(async () => detection.resolve({ agentType: "amp", installed: false, version: null, command: "amp" }));
    expect(screen.getByRole("alert").textContent).toBe("install scripts not yet covered by allowScripts");
    expect(card("amp").getByRole("button", { name: "Install" })).toHaveProperty("disabled", false);
  });
});
