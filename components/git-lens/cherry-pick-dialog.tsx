import { LoaderCircle } from "lucide-react";
import { ModalDialog } from "@/components/frame/modal-dialog";
import type { BranchInfo, CommitInfo } from "@/lib/git";
import { solidFill } from "@/lib/theme/tones";

interface CherryPickDialogProps {
  commit: CommitInfo;
  localBranches: BranchInfo[];
  target: string;
  onTarget: (branch: string) => void;
  isPicking: boolean;
  onConfirm: () => void;
  onClose: () => void;
}

export function CherryPickDialog(props: CherryPickDialogProps) {
  const { commit, localBranches, isPicking } = props;
  const hasBranches = localBranches.length > 0;
  return (
    <ModalDialog
      title="Cherry-pick commit"
      subtitle={<div className="font-mono text-xs text-muted-foreground">{commit.shortHash}</div>}
      closeLabel="Close cherry-pick dialog"
      onClose={props.onClose}
      isBusy={isPicking}
      layerClassName="z-[520]"
      dimClassName="bg-black/55"
      widthClassName="max-w-lg rounded-xl border-emerald-500/50 bg-popover"
    >
      <div className="flex flex-col gap-4 p-5">
        <div className="rounded-lg border p-3 text-sm">
          <div className="line-clamp-2 font-medium">{commit.subject}</div>
          <div className="text-xs text-muted-foreground">
            by {commit.authorName} · {commit.relativeTime}
          </div>
        </div>
        <label className="flex flex-col gap-1 text-xs">
          Target branch
          <select
            value={props.target}
            disabled={isPicking || !hasBranches}
            onChange={(event) => props.onTarget(event.target.value)}
            className="rounded border bg-background px-2 py-1.5 text-sm"
          >
            {localBranches.map((branch) => (
              <option key={branch.name} value={branch.name}>
                {branch.isCurrent ? `${branch.name} (current)` : branch.name}
              </option>
            ))}
          </select>
        </label>
        <p className="text-xs text-muted-foreground">
          This switches the repository to the selected local branch, then runs git cherry-pick for this commit. If
          conflicts happen, Git will leave the repository in cherry-pick state so you can resolve them manually.
        </p>
        <div className="flex justify-end gap-2">
          <button type="button" disabled={isPicking} onClick={props.onClose} className="rounded border px-3 py-1.5 text-sm disabled:opacity-50">
            Cancel
          </button>
          <button
            type="button"
            disabled={isPicking || props.target === "" || !hasBranches}
            onClick={props.onConfirm}
            className={`flex items-center gap-2 rounded px-3 py-1.5 text-sm disabled:opacity-50 ${solidFill.emerald}`}
          >
            {isPicking && <LoaderCircle size={14} className="animate-spin" />}
            {isPicking ? "Cherry-picking..." : "Cherry-pick"}
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
