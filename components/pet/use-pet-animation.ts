"use client";

import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import {
  advanceFrame,
  choosePetState,
  initialPetAnimation,
  petFrameInterval,
  showState,
  trackCompletion,
  type PetAnimationInputs,
} from "@/lib/pets/animation";
import type { PetAnimationState } from "@/lib/pets/catalog";

/**
 * The pet's animation state and frame for what the user and the agents are doing. Completions are told apart
 * by id: the same completion handed in again as a new object changes nothing. One interval timer, none under
 * reduced motion.
 *
 * Each frame is rendered within its timer's turn. Left to React's scheduler, every frame would wait for a
 * task the scheduler posts through a MessageChannel, and WebKit carries each such message through its
 * network process and back: several times the cost of drawing the frame.
 */
export function usePetAnimation(inputs: PetAnimationInputs): { animationState: PetAnimationState; frameIndex: number } {
  const [machine, setMachine] = useState(initialPetAnimation);
  const latest = useRef(inputs);
  latest.current = inputs;

  const completionId = inputs.lastRunCompletion?.id ?? null;
  const acknowledgedId = inputs.acknowledgedRunCompletionId;
  useEffect(() => {
    setMachine((current) => trackCompletion(current, completionId, acknowledgedId));
  }, [completionId, acknowledgedId]);

  const chosen = choosePetState(inputs, machine.playing);
  // Adjusting state while rendering: the new state shows from frame 0 in this same render.
  const shown = showState(machine, chosen);
  if (shown !== machine) setMachine(shown);

  const reducedMotion = inputs.prefersReducedMotion;
  useEffect(() => {
    if (reducedMotion) return;
    const step = () => setMachine((current) => advanceFrame(current, latest.current));
    const timer = setInterval(() => flushSync(step), petFrameInterval(chosen));
    return () => clearInterval(timer);
  }, [chosen, machine.playing, completionId, reducedMotion]);

  return { animationState: shown.state, frameIndex: reducedMotion ? 0 : shown.frameIndex };
}
