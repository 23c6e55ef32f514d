"use client";

import { useEffect, useState } from "react";
import { openspecVersion } from "@/lib/tools";
import { startRun, whenIdle } from "./scheduling";

/**
 * Whether the OpenSpec tool is installed: null until the check has answered. Checked once each time the list
 * becomes ready; a failed check or an empty version counts as not installed. The setter takes what the OpenSpec
 * dialog learnt since (an install), so the New Workspace dialog follows it at once.
 */
export function useOpenSpecCheck(isListReady: boolean): [boolean | null, (installed: boolean) => void] {
  const [isInstalled, setInstalled] = useState<boolean | null>(null);

  useEffect(() => {
    if (!isListReady) return;
    return startRun(
      (run) => whenIdle(2000, 300, run),
      (isCurrent) => {
        const keep = (installed: boolean) => {
          if (isCurrent()) setInstalled(installed);
        };
        openspecVersion().then(
          (version) => keep(typeof version === "string" && version !== ""),
          () => keep(false),
        );
      },
    );
  }, [isListReady]);

  return [isInstalled, setInstalled];
}
