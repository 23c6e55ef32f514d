"use client";

import { useEffect, useRef, useState } from "react";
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

/** What the monitor shows of an answer: the rounded figures and their colours. */
interface ShownFigures {
  cpu: string;
  cpuColour: string;
  ram: string;
  ramColour: string;
}

function shownFigures(info: SystemInfo): ShownFigures {
  return {
    cpu: `${Math.round(info.cpu_usage)}%`,
    cpuColour: loadColour(info.cpu_usage),
    ram: `${Math.round(info.memory_mb)}MB`,
    ramColour: loadColour(info.memory_percent),
  };
}

const sameFigures = (a: ShownFigures, b: ShownFigures) =>
  a.cpu === b.cpu && a.cpuColour === b.cpuColour && a.ram === b.ram && a.ramColour === b.ramColour;

/**
 * The app's processor and memory use, asked for every two seconds; nothing until the first answer. An answer
 * that would show the same figures in the same colours sets no state, so it renders nothing.
 */
export function ResourceMonitor() {
  const [figures, setFigures] = useState<ShownFigures | null>(null);
  const shown = useRef<ShownFigures | null>(null);

  useEffect(() => {
    let mounted = true;
    // Requests do not wait for each other; a failed one leaves the last figures on screen.
    const poll = () =>
      getAppResources().then(
        (answer) => {
          if (!mounted) return;
          const next = shownFigures(answer);
          if (shown.current && sameFigures(shown.current, next)) return;
          shown.current = next;
          setFigures(next);
        },
        () => {},
      );
    poll();
    const timer = setInterval(poll, POLL_INTERVAL_MS);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, []);

  if (!figures) return null;
  return (
    <div data-testid="resource-monitor" className="mr-2 flex items-center gap-3">
      <Figure label="CPU" value={figures.cpu} colour={figures.cpuColour} />
      <Figure label="RAM" value={figures.ram} colour={figures.ramColour} />
    </div>
  );
}
