"use client";

import { useEffect, useState } from "react";
import { runStartUp } from "./start-up";

let sequence: Promise<void> | undefined;

/**
 * Starts the start-up sequence, once per page. The page calls it as soon as its code runs, so the documents
 * are read while React hydrates the page instead of after.
 */
export function startUpOnce(): Promise<void> {
  // The sequence handles its own failures; the catch only keeps an unforeseen one from holding the loading
  // view for good.
  sequence ??= runStartUp().catch((error: unknown) => console.error("Start-up failed:", error));
  return sequence;
}

/** Answers whether the start-up sequence has finished. */
export function useStartUp(): boolean {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    void startUpOnce().then(() => setReady(true));
  }, []);
  return ready;
}
