import { DismissButton } from "@/components/frame/dismiss-button";
import { cn } from "@/lib/cn";
import { asTerminalLeavesIt } from "@/lib/command-result";
import { toneChip } from "@/lib/theme/tones";

interface ResultBannerProps {
  tone: "error" | "success";
  message: string;
  onDismiss: () => void;
}

/**
 * A strip with a message and a dismiss button. The message is shown as a terminal would leave it: git writes
 * its progress lines and colours for one.
 */
export function ResultBanner({ tone, message, onDismiss }: ResultBannerProps) {
  return (
    <div
      role={tone === "error" ? "alert" : "status"}
      className={cn("flex items-start gap-3 border-b px-4 py-2", tone === "error" ? toneChip.red : toneChip.green)}
    >
      <pre className="max-h-36 min-w-0 flex-1 overflow-auto whitespace-pre-wrap break-words font-mono text-xs">{asTerminalLeavesIt(message)}</pre>
      <DismissButton label="Dismiss notification" onDismiss={onDismiss} />
    </div>
  );
}
