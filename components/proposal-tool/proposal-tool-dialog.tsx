"use client";

import { LoaderCircle } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { ModalDialog } from "@/components/frame/modal-dialog";
import { solidFill, toneChip, toneText } from "@/lib/theme/tones";
import { installOpenspec } from "@/lib/tools";
import { learnOpenSpecInstalled, readOpenSpecVersion } from "./proposal-tool-status";

export interface OpenSpecDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

type Status = "checking" | "not_installed" | "installing" | "installed" | "error";

const reasons = [
  "Align with AI on what to build before code is written",
  "Keep specs organized — each change gets its own folder",
  "Iterate freely — no rigid phase gates or ceremony",
];

const steps = [
  ["/opsx:propose <your-idea>", "Creates spec folder with proposal, specs, design, and tasks"],
  ["/opsx:apply", "Implements tasks from the spec checklist"],
  ["/opsx:archive", "Archives completed specs to openspec/changes/archive/"],
];

const philosophy = ["Fluid not rigid", "Iterative not waterfall", "Easy not complex", "Brownfield + Greenfield"];

const fullWidthButton = "w-full rounded-md px-4 py-2 text-sm font-medium";

function Working({ text }: { text: string }) {
  return (
    <div className="flex items-center justify-center gap-2 py-10 text-sm text-muted-foreground">
      <LoaderCircle size={16} className="animate-spin" />
      {text}
    </div>
  );
}

function Notice({ tone, mark, children }: { tone: string; mark: string; children: ReactNode }) {
  return (
    <div className={`flex gap-3 rounded-md border p-3 ${tone}`}>
      <span className="font-bold">{mark}</span>
      <div className="min-w-0 space-y-0.5">{children}</div>
    </div>
  );
}

function SmallHeading({ children }: { children: ReactNode }) {
  return <h4 className="text-xs font-semibold tracking-wider text-muted-foreground">{children}</h4>;
}

function NotInstalled({ onInstall }: { onInstall: () => void }) {
  return (
    <div className="space-y-4">
      <Notice tone={toneChip.yellow} mark="!">
        <p className="font-medium">OpenSpec not installed</p>
        <p className="text-sm">Install @fission-ai/openspec to enable spec management</p>
      </Notice>
      <div className="space-y-2">
        <h3 className="text-sm font-medium">Why use OpenSpec?</h3>
        <ul className="space-y-1.5 text-sm text-muted-foreground">
          {reasons.map((reason) => (
            <li key={reason} className="flex gap-2">
              <span className={toneText.green}>✓</span>
              {reason}
            </li>
          ))}
        </ul>
      </div>
      <button type="button" className={`${fullWidthButton} ${solidFill.blue}`} onClick={onInstall}>
        Install OpenSpec
      </button>
    </div>
  );
}

function Installed({ version, onDone }: { version: string | null; onDone: () => void }) {
  return (
    <div className="space-y-4">
      <Notice tone={toneChip.green} mark="✓">
        <p className="font-medium">OpenSpec installed</p>
        <p className="text-sm">Version: {version ?? "latest"}</p>
      </Notice>
      <div className="space-y-2">
        <h3 className="text-sm font-medium">3-Step Workflow</h3>
        <ol className="space-y-2">
          {steps.map(([command, explanation], index) => (
            <li key={command} className="flex gap-3 text-sm">
              <span className={`flex size-5 shrink-0 items-center justify-center rounded-full text-xs ${toneChip.blue}`}>
                {index + 1}
              </span>
              <div>
                <code className="font-mono text-foreground">{command}</code>
                <p className="text-muted-foreground">{explanation}</p>
              </div>
            </li>
          ))}
        </ol>
      </div>
      <div className="space-y-2 border-t pt-3">
        <SmallHeading>PHILOSOPHY</SmallHeading>
        <div className="grid grid-cols-2 gap-1 text-sm text-muted-foreground">
          {philosophy.map((phrase) => (
            <span key={phrase}>{phrase}</span>
          ))}
        </div>
      </div>
      <div className="space-y-2 border-t pt-3 text-sm text-muted-foreground">
        <SmallHeading>ALSO AVAILABLE</SmallHeading>
        <p className="font-mono text-xs">
          /opsx:new, /opsx:continue, /opsx:ff, /opsx:verify, /opsx:bulk-archive, /opsx:onboard
        </p>
        <p>
          Run <code className="rounded bg-muted px-1 py-0.5 font-mono text-xs text-foreground">openspec config profile</code>{" "}
          to enable expanded workflow
        </p>
      </div>
      <button type="button" className={`${fullWidthButton} bg-neutral-700 text-white hover:bg-neutral-600`} onClick={onDone}>
        Done
      </button>
    </div>
  );
}

function Failed({ error, onRetry }: { error: string | null; onRetry: () => void }) {
  return (
    <div className="space-y-4">
      <Notice tone={toneChip.red} mark="✗">
        <p className="font-medium">Installation failed</p>
        <p className="text-sm break-words whitespace-pre-wrap">{error ?? "Unknown error"}</p>
      </Notice>
      <button type="button" className={`${fullWidthButton} ${solidFill.blue}`} onClick={onRetry}>
        Try Again
      </button>
    </div>
  );
}

/**
 * Checks whether the OpenSpec tool is installed, installs it, and shows how to work with it. What it learns goes
 * to the page's OpenSpec status, so every other place that shows the status follows it.
 */
export function OpenSpecDialog({ isOpen, onClose }: OpenSpecDialogProps) {
  const [status, setStatus] = useState<Status>("checking");
  const [version, setVersion] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Each opening starts afresh; answers of calls made in an earlier opening are dropped.
  const opening = useRef(0);

  useEffect(() => {
    const current = ++opening.current;
    if (!isOpen) return;
    setStatus("checking");
    setError(null);
    setVersion(null);
    void readOpenSpecVersion().then((found) => {
      if (current !== opening.current) return;
      setVersion(found);
      setStatus(found !== null ? "installed" : "not_installed");
      learnOpenSpecInstalled(found !== null);
    });
  }, [isOpen]);

  const install = useCallback(async () => {
    const current = opening.current;
    setStatus("installing");
    setError(null);
    try {
      const answer = await installOpenspec();
      // Installed is installed, whether or not this opening is still on screen.
      if (answer.success) learnOpenSpecInstalled(true);
      if (current !== opening.current) return;
      if (answer.success) {
        setVersion("latest");
        setStatus("installed");
      } else {
        setError(answer.stderr || answer.stdout || "Installation failed.");
        setStatus("error");
      }
    } catch (reason) {
      if (current !== opening.current) return;
      setError(String(reason));
      setStatus("error");
    }
  }, []);

  if (!isOpen) return null;

  return (
    <ModalDialog title="OpenSpec" onClose={onClose} dimClassName="bg-black/70" widthClassName="max-w-xl">
      <div className="max-h-[80vh] overflow-y-auto p-4">
        {status === "checking" && <Working text="Checking OpenSpec installation..." />}
        {status === "installing" && <Working text="Installing OpenSpec (may take a minute)..." />}
        {status === "not_installed" && <NotInstalled onInstall={() => void install()} />}
        {status === "installed" && <Installed version={version} onDone={onClose} />}
        {status === "error" && <Failed error={error} onRetry={() => void install()} />}
      </div>
    </ModalDialog>
  );
}
