"use client";

import { useEffect, useState } from "react";
import { afterFrames, whenIdle } from "@/lib/scheduling";

/**
 * The sidebar's start, spread over frames so the main page paints first: the list two frames after the
 * sidebar is shown, the source tree at the next idle moment (at most 800 ms) after that. Hiding the sidebar
 * clears both at once and cancels what is pending.
 */
export function useStagedStart(enabled: boolean) {
  const [listReady, setListReady] = useState(false);
  const [sourceReady, setSourceReady] = useState(false);

  useEffect(() => {
    if (!enabled) {
      setListReady(false);
      setSourceReady(false);
      return;
    }
    return afterFrames(2, () => setListReady(true));
  }, [enabled]);

  // Derived here, not waited for, so that work gated on them stops in the very render that hides the sidebar.
  const isListReady = enabled && listReady;
  useEffect(() => {
    if (!isListReady) return;
    return whenIdle(800, 200, () => setSourceReady(true));
  }, [isListReady]);

  return { isListReady, isSourceReady: isListReady && sourceReady };
}
