import { CircleAlert } from "lucide-react";
import { cn } from "@/lib/cn";
import { toneText } from "@/lib/theme/tones";

export interface ReviewEmptyStateProps {
  title: string;
  message: string;
  tone?: "default" | "error";
}

/** A title and a message in place of content: nothing to show, still loading, or a failure. */
export function ReviewEmptyState({ title, message, tone = "default" }: ReviewEmptyStateProps) {
  const isError = tone === "error";
  return (
    <div className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center">
      <div className={cn("flex size-10 items-center justify-center rounded-full bg-accent", isError && "bg-tone-red/15")}>
        <CircleAlert className={cn("size-5 text-muted-foreground", isError && toneText.red)} aria-hidden="true" />
      </div>
      <div className="text-sm font-medium">{title}</div>
      <div className={cn("max-w-md text-xs text-muted-foreground", isError && toneText.red)}>{message}</div>
    </div>
  );
}

export function EditorLoadingPlaceholder() {
  return <div className="flex h-full items-center justify-center text-xs text-muted-foreground">Loading editor...</div>;
}
