"use client";

import { useEffect, useState } from "react";
import type { SystemInfo } from "@/lib/command-schemas";
import { getAppResources } from "@/lib/commands";
import { loadColour } from "./load-colour";

const POLL_INTERVAL_MS = 2000;

function Figure({ label, value, colour }: { label: string; value: string; colour: string }) {
  return (
    <span className="flex items-center gap-1.5">
      <span className="text-xs text-muted-foreground">{label}</span>
      <span className={`font-mono text-xs ${colour}`}>{value}</span>
    </span>
  );
}

/** The app's processor and memory use, asked for every two seconds; nothing until the first answer. */
export function ResourceMonitor() {
  const [info, setInfo] = useState<SystemInfo | null>(null);

  useEffect(() => {
    let mounted = true;
    // Requests do not wait for each other; a failed one leaves the last figures on screen.
    const poll = () =>
      getAppResources().then(
        (answer) => mounted && setInfo(answer),
        () => {},
      );
    poll();
    const timer = setInterval(poll, POLL_INTERVAL_MS);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, []);

  if (!info) return null;
  return (
    <div className="mr-2 flex items-center gap-3">
      <Figure label="CPU" value={`${Math.round(info.cpu_usage)}%`} colour={loadColour(info.cpu_usage)} />
      <Figure label="RAM" value={`${Math.round(info.memory_mb)}MB`} colour={loadColour(info.memory_percent)} />
    </div>
  );
}
