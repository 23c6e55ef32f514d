"use client";

import { useEffect } from "react";
import { planOpenSpecCheck, useOpenSpecStatus } from "@/components/proposal-tool/proposal-tool-status";
import { startRun, whenIdle } from "@/lib/scheduling";

/**
 * Whether the OpenSpec tool is installed, from the page's OpenSpec status: null until something has told.
 * Checked once each time the list becomes ready, unless an OpenSpec dialog told meanwhile; an install from any
 * of them shows here at once.
 */
export function useOpenSpecCheck(isListReady: boolean): boolean | null {
  useEffect(() => {
    if (!isListReady) return;
    const check = planOpenSpecCheck();
    return startRun(
      (run) => whenIdle(2000, 300, run),
      (isCurrent) => void check(isCurrent),
    );
  }, [isListReady]);

  return useOpenSpecStatus((status) => status.installed);
}
