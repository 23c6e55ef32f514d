"use client";

import { CircleAlert, CircleCheck, Download, LoaderCircle, RefreshCw } from "lucide-react";
import { ModalDialog } from "@/components/frame/modal-dialog";
import { cn } from "@/lib/cn";
import { formatBytes } from "@/lib/format-bytes";
import { solidFill, toneChip, toneText } from "@/lib/theme/tones";
import type { UpdateInfo, UpdateProgress, UpdateStatus } from "./use-updater";

export interface UpdateDialogProps {
  isOpen: boolean;
  status: UpdateStatus;
  updateInfo: UpdateInfo | null;
  progress: UpdateProgress;
  message: string | null;
  error: string | null;
  onUpdate: () => void;
  /** A visible check, offered after a failure that left no update to install. */
  onCheckAgain: () => void;
  onClose: () => void;
}

const titles: Partial<Record<UpdateStatus, string>> = {
  "up-to-date": "Kestrow is up to date",
  unsupported: "Updates unavailable",
  error: "Update failed",
};

/** The share of the download received, in whole percent from 0 to 100; 0 while the size is unknown. */
export function progressPercent({ downloaded, total }: UpdateProgress): number {
  if (!total) return 0;
  return Math.min(100, Math.round((downloaded / total) * 100));
}

function StatusIcon({ status }: { status: UpdateStatus }) {
  if (status === "error") return <CircleAlert size={20} className={cn("shrink-0", toneText.red)} />;
  if (status === "up-to-date") return <CircleCheck size={20} className={cn("shrink-0", toneText.green)} />;
  return <Download size={20} className={cn("shrink-0", toneText.blue)} />;
}

function Changelog({ info }: { info: UpdateInfo }) {
  const notes = info.body?.trim();
  return (
    <section className="rounded border">
      <div className="flex items-center justify-between border-b px-3 py-2 text-xs">
        <h3 className="font-medium">Changelog</h3>
        {info.date !== null && <span className="text-muted-foreground">{new Date(info.date).toLocaleDateString()}</span>}
      </div>
      <p className="max-h-56 overflow-y-auto whitespace-pre-wrap px-3 py-2 text-sm">
        {notes || "No changelog was provided for this release."}
      </p>
    </section>
  );
}

function DownloadProgress({ status, progress }: { status: UpdateStatus; progress: UpdateProgress }) {
  const percent = progressPercent(progress);
  const figures = progress.total
    ? `${percent}% (${formatBytes(progress.downloaded)} / ${formatBytes(progress.total)})`
    : formatBytes(progress.downloaded);
  const filled = status === "installing" ? 100 : percent;
  return (
    <div className="space-y-1.5">
      <div className="flex justify-between text-xs">
        <span>{status === "installing" ? "Installing update..." : "Downloading update..."}</span>
        <span className="text-muted-foreground">{figures}</span>
      </div>
      <div className="h-1.5 overflow-hidden rounded bg-muted">
        <div
          role="progressbar"
          aria-valuenow={filled}
          className="h-full bg-blue-500 transition-[width] duration-300"
          style={{ width: `${filled}%` }}
        />
      </div>
    </div>
  );
}

/** The found update with its changelog, the download's progress, and what a check or an installation says. */
export function UpdateDialog({
  isOpen,
  status,
  updateInfo,
  progress,
  message,
  error,
  onUpdate,
  onCheckAgain,
  onClose,
}: UpdateDialogProps) {
  if (!isOpen) return null;
  const isBusy = status === "downloading" || status === "installing";
  const subtitle = updateInfo && (
    <p className="text-xs text-muted-foreground">
      {updateInfo.currentVersion} -&gt; {updateInfo.version}
    </p>
  );
  return (
    <ModalDialog
      title={titles[status] ?? "Update available"}
      icon={<StatusIcon status={status} />}
      subtitle={subtitle}
      closeLabel="Close update dialog"
      isBusy={isBusy}
      onClose={onClose}
      layerClassName="z-[70]"
      dimClassName="bg-black/60"
      widthClassName="max-w-lg"
    >
      <div className="space-y-3 p-4">
        {status === "checking" && (
          <p className="flex items-center gap-2 text-sm">
            <RefreshCw size={14} className="animate-spin" />
            Checking for updates...
          </p>
        )}
        {message && status !== "available" && <p className="text-sm">{message}</p>}
        {error && <p className={cn("rounded border p-2 text-sm break-words", toneChip.red)}>{error}</p>}
        {updateInfo && <Changelog info={updateInfo} />}
        {isBusy && <DownloadProgress status={status} progress={progress} />}
      </div>
      <div className="flex justify-end gap-2 border-t px-4 py-3">
        <button
          type="button"
          onClick={onClose}
          disabled={isBusy}
          className="rounded border px-3 py-1.5 text-sm hover:bg-accent disabled:opacity-50"
        >
          {status === "available" ? "Later" : "Close"}
        </button>
        {updateInfo && (
          <button
            type="button"
            onClick={onUpdate}
            disabled={isBusy}
            className={cn("flex items-center gap-2 rounded px-3 py-1.5 text-sm disabled:opacity-60", solidFill.blue)}
          >
            {isBusy && <LoaderCircle size={14} className="animate-spin" />}
            {status === "installing" ? "Installing..." : status === "downloading" ? "Downloading..." : "Update and relaunch"}
          </button>
        )}
        {!updateInfo && status === "error" && (
          <button
            type="button"
            onClick={onCheckAgain}
            className={cn("rounded px-3 py-1.5 text-sm", solidFill.blue)}
          >
            Check again
          </button>
        )}
      </div>
    </ModalDialog>
  );
}
