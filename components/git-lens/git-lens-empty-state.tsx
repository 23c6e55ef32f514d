import { CircleAlert } from "lucide-react";

export function GitLensEmptyState({ title, message }: { title: string; message: string }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-3 p-8 text-center">
      <div className="flex size-12 items-center justify-center rounded-full border bg-accent/40">
        <CircleAlert size={20} className="text-muted-foreground" />
      </div>
      <div className="font-bold">{title}</div>
      <div className="max-w-md break-all text-sm text-muted-foreground">{message}</div>
    </div>
  );
}
