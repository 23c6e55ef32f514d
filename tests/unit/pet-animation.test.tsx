import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { usePetAnimation } from "@/components/pet/use-pet-animation";
import { petFrameInterval, type PetAnimationInputs } from "@/lib/pets/animation";
import type { PetAnimationState } from "@/lib/pets/catalog";

const base: PetAnimationInputs = {
  isHovered: false,
  isDragging: false,
  dragDirection: "right",
  isAgentRunning: false,
  lastRunCompletion: null,
  acknowledgedRunCompletionId: null,
  prefersReducedMotion: false,
};

const completion = (id: string, exitCode: number) => ({ id, exitCode, at: 1, agentLabel: "Claude", sessionId: "s" });

function animate(inputs: Partial<PetAnimationInputs>) {
  return renderHook((props: PetAnimationInputs) => usePetAnimation(props), { initialProps: { ...base, ...inputs } });
}

// The state and frame after each of `count` frame intervals of `state`.
function play(result: { current: { animationState: PetAnimationState; frameIndex: number } }, state: PetAnimationState, count: number) {
  const seen = [`${result.current.animationState} ${result.current.frameIndex}`];
  for (let i = 0; i < count; i++) {
    act(() => void vi.advanceTimersByTime(petFrameInterval(state)));
    seen.push(`${result.current.animationState} ${result.current.frameIndex}`);
  }
  return seen;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("usePetAnimation", () => {
  it.each<[PetAnimationState, number]>([
    ["idle", 250],
    ["running-right", 83],
    ["waving", 125],
    ["jumping", 100],
    ["failed", 100],
    ["waiting", 167],
    ["running", 83],
    ["review", 100],
  ])("steps %s every %i ms", (state, interval) => {
    expect(petFrameInterval(state)).toBe(interval);
  });

  it("plays a success once through its five frames, then idles", () => {
    const { result } = animate({ lastRunCompletion: completion("c1", 0) });
    expect(play(result, "jumping", 6)).toEqual([
      "jumping 0",
      "jumping 1",
      "jumping 2",
      "jumping 3",
      "jumping 4",
      "idle 0",
      "idle 0",
    ]);
  });

  it("plays a failure through all eight frames", () => {
    const { result } = animate({ lastRunCompletion: completion("c1", 2) });
    const seen = play(result, "failed", 8);
    expect(seen.slice(0, 8)).toEqual([0, 1, 2, 3, 4, 5, 6, 7].map((frame) => `failed ${frame}`));
    expect(seen[8]).toBe("idle 0");
  });

  it("plays nothing for an acknowledged completion", () => {
    const { result } = animate({ lastRunCompletion: completion("c1", 0), acknowledgedRunCompletionId: "c1" });
    expect(result.current.animationState).toBe("idle");
  });

  it("plays the same completion once although it arrives again as a new object", () => {
    const { result, rerender } = animate({ lastRunCompletion: completion("c1", 0) });
    const states: string[] = [];
    for (let tick = 0; tick < 6; tick++) {
      act(() => void vi.advanceTimersByTime(100));
      states.push(result.current.animationState);
      rerender({ ...base, lastRunCompletion: completion("c1", 0) });
    }
    act(() => void vi.advanceTimersByTime(2_000));
    rerender({ ...base, lastRunCompletion: completion("c1", 0) });
    expect(states).toEqual(["jumping", "jumping", "jumping", "jumping", "idle", "idle"]);
    expect(result.current.animationState).toBe("idle");

    // A new completion plays again.
    rerender({ ...base, lastRunCompletion: completion("c2", 0) });
    expect(result.current).toEqual({ animationState: "jumping", frameIndex: 0 });
  });

  it("waits while a run is active and plays the completion after it", () => {
    const { result, rerender } = animate({ isAgentRunning: true, lastRunCompletion: completion("c1", 0) });
    act(() => void vi.advanceTimersByTime(1_000));
    expect(result.current.animationState).toBe("waiting");
    rerender({ ...base, lastRunCompletion: completion("c1", 0) });
    expect(result.current).toEqual({ animationState: "jumping", frameIndex: 0 });
  });

  it.each<[string, Partial<PetAnimationInputs>, PetAnimationState]>([
    ["hovering over waiting", { isHovered: true, isAgentRunning: true }, "waving"],
    ["dragging over everything", { isDragging: true, isHovered: true, isAgentRunning: true }, "running-right"],
    ["dragging to the left", { isDragging: true, dragDirection: "left" }, "running-left"],
  ])("shows %s", (_, inputs, expected) => {
    const { result } = animate(inputs);
    expect(result.current.animationState).toBe(expected);
  });

  it("under reduced motion shows idle frame 0, runs no timer, and keeps the completion for later", () => {
    const { result, rerender } = animate({ prefersReducedMotion: true, isDragging: true, lastRunCompletion: completion("c1", 0) });
    expect(vi.getTimerCount()).toBe(0);
    act(() => void vi.advanceTimersByTime(5_000));
    expect(result.current).toEqual({ animationState: "idle", frameIndex: 0 });
    rerender({ ...base, lastRunCompletion: completion("c1", 0) });
    expect(result.current.animationState).toBe("jumping");
  });
});
