import { act, cleanup, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { ResourceMonitor } from "@/components/resources/resource-monitor";
import { installFakeBridge, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

let answer: () => unknown;
let calls: BridgeCall[];

beforeEach(() => {
  vi.useFakeTimers();
  calls = installFakeBridge({ get_app_resources: () => answer() });
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.useRealTimers();
});

const figures = (cpu: number, memoryMb: number, memoryPercent: number) => ({
  cpu_usage: cpu,
  memory_mb: memoryMb,
  memory_percent: memoryPercent,
});

async function mountWith(info: unknown) {
  answer = () => info;
  const view = render(<ResourceMonitor />);
  await act(() => vi.advanceTimersByTimeAsync(0));
  return view;
}

function shown(text: string) {
  return screen.getByText(text);
}

it.each([
  [figures(50, 100, 10), "50%", "text-tone-green", "100MB", "text-tone-green"],
  [figures(80, 412.4, 50.1), "80%", "text-tone-yellow", "412MB", "text-tone-yellow"],
  [figures(80.4, 900, 60), "80%", "text-tone-red", "900MB", "text-tone-yellow"],
  [figures(135, 1500.5, 80.01), "135%", "text-tone-red", "1501MB", "text-tone-red"],
  [figures(36.5, 20, 90), "37%", "text-tone-green", "20MB", "text-tone-red"],
])("%j shows CPU %s in %s and RAM %s in %s", async (info, cpu, cpuColour, ram, ramColour) => {
  await mountWith(info);
  expect(shown(cpu).className).toContain(cpuColour);
  expect(shown(ram).className).toContain(ramColour);
});

it("shows nothing before its first answer and keeps the last figures through failed requests", async () => {
  answer = () => {
    throw "Failed to get app data dir";
  };
  const { container } = render(<ResourceMonitor />);
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(container.textContent).toBe("");

  answer = () => figures(12, 300, 5);
  await act(() => vi.advanceTimersByTimeAsync(2000));
  expect(shown("12%")).toBeTruthy();

  answer = () => ({ cpu_usage: "high" });
  await act(() => vi.advanceTimersByTimeAsync(4000));
  expect(shown("12%")).toBeTruthy();
  expect(calls).toHaveLength(4);
});

it("renders again only for an answer that changes what it shows", async () => {
  answer = () => figures(12.2, 300.4, 5);
  const commits = vi.fn();
  render(
    <Profiler id="monitor" onRender={commits}>
      <ResourceMonitor />
    </Profiler>,
  );
  await act(() => vi.advanceTimersByTimeAsync(0));
  const afterFirst = commits.mock.calls.length;

  // Other raw values, the same rounded figures and colours.
  answer = () => figures(11.8, 299.6, 6);
  await act(() => vi.advanceTimersByTimeAsync(4000));
  expect(commits.mock.calls.length).toBe(afterFirst);

  answer = () => figures(13, 300, 6);
  await act(() => vi.advanceTimersByTimeAsync(2000));
  expect(commits.mock.calls.length).toBe(afterFirst + 1);
  expect(shown("13%")).toBeTruthy();
});

it("stops asking once unmounted", async () => {
  const { unmount } = await mountWith(figures(1, 1, 1));
  unmount();
  await act(() => vi.advanceTimersByTimeAsync(10000));
  expect(calls).toHaveLength(1);
});
