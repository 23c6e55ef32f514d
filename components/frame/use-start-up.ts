"use client";

import { useEffect, useRef, useState } from "react";
import { runStartUp } from "./start-up";

/** Runs the start-up sequence once per page and answers whether it has finished. */
export function useStartUp(): boolean {
  const [ready, setReady] = useState(false);
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    // The sequence handles its own failures; the guard only keeps an unforeseen one from holding the
    // loading view for good.
    void runStartUp()
      .catch((error: unknown) => console.error("Start-up failed:", error))
      .finally(() => setReady(true));
  }, []);
  return ready;
}
