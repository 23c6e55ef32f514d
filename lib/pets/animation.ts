// The pet's state machine, as pure steps: which animation shows, and how its frames advance. A finished
// run plays once through its animation; hovering, dragging or a running agent take precedence meanwhile.

import { getPetFrameCount, type PetAnimationState } from "./catalog";

/** Frames per second of each state; a state without an entry runs at `defaultPetFps`. */
export const petAnimationFps: Partial<Record<PetAnimationState, number>> = {
  idle: 4,
  "running-right": 12,
  "running-left": 12,
  waving: 8,
  jumping: 10,
  failed: 10,
  waiting: 6,
  running: 12,
};

export const defaultPetFps = 10;

/** Milliseconds between frames: never below 16. */
export function petFrameInterval(state: PetAnimationState): number {
  return Math.max(16, Math.round(1000 / (petAnimationFps[state] ?? defaultPetFps)));
}

export function completionState(exitCode: number): PetAnimationState {
  return exitCode === 0 ? "jumping" : "failed";
}

export interface PetAnimationInputs {
  isHovered: boolean;
  isDragging: boolean;
  dragDirection: "right" | "left";
  isAgentRunning: boolean;
  /** Only the id and the exit code of the last finished run matter here. */
  lastRunCompletion: { id: string; exitCode: number } | null;
  acknowledgedRunCompletionId: string | null;
  prefersReducedMotion: boolean;
}

export interface PetAnimationMachine {
  state: PetAnimationState;
  frameIndex: number;
  /** A completion is to be played. */
  playing: boolean;
  /** The completion already played through. */
  playedId: string | null;
}

export const initialPetAnimation: PetAnimationMachine = {
  state: "idle",
  frameIndex: 0,
  playing: false,
  playedId: null,
};

/** Follows a change of the completion's id or of the acknowledgement. */
export function trackCompletion(
  machine: PetAnimationMachine,
  completionId: string | null,
  acknowledgedId: string | null,
): PetAnimationMachine {
  if (completionId === null) return { ...machine, playing: false, playedId: null };
  if (completionId === acknowledgedId || completionId === machine.playedId) return { ...machine, playing: false };
  return { ...machine, playing: true, frameIndex: 0 };
}

export function choosePetState(inputs: PetAnimationInputs, playing: boolean): PetAnimationState {
  const completion = inputs.lastRunCompletion;
  if (inputs.prefersReducedMotion) return "idle";
  if (inputs.isDragging) return inputs.dragDirection === "right" ? "running-right" : "running-left";
  if (inputs.isHovered) return "waving";
  if (inputs.isAgentRunning) return "waiting";
  if (playing && completion && completion.id !== inputs.acknowledgedRunCompletionId) {
    return completionState(completion.exitCode);
  }
  return "idle";
}

/** The machine showing `state`: a change of state starts at frame 0. */
export function showState(machine: PetAnimationMachine, state: PetAnimationState): PetAnimationMachine {
  return machine.state === state ? machine : { ...machine, state, frameIndex: 0 };
}

/** One frame later. A completion that reaches its last frame has been played through. */
export function advanceFrame(machine: PetAnimationMachine, inputs: PetAnimationInputs): PetAnimationMachine {
  const count = getPetFrameCount(machine.state);
  const next = machine.frameIndex + 1;
  const completion = inputs.lastRunCompletion;
  if (machine.playing && completion && machine.state === completionState(completion.exitCode) && next >= count) {
    const played = { ...machine, playing: false, playedId: completion.id, frameIndex: 0 };
    return showState(played, choosePetState(inputs, false));
  }
  return { ...machine, frameIndex: next % count };
}
