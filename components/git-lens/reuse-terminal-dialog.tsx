import { ModalDialog } from "@/components/frame/modal-dialog";
import { toneChip } from "@/lib/theme/tones";
import type { ReuseAnswer, ReuseQuestion } from "./use-git-lens-operations";

interface ReuseTerminalDialogProps {
  question: ReuseQuestion;
  onAnswer: (answer: ReuseAnswer) => void;
}

/** Asks before a worktree takes over a terminal that runs something; the focus starts on "No". */
export function ReuseTerminalDialog({ question, onAnswer }: ReuseTerminalDialogProps) {
  const { sessionTitle, folder, canOpenNew } = question;
  return (
    <ModalDialog
      title={`End what runs in ${sessionTitle} and open it in ${folder}?`}
      closeLabel="Cancel"
      onClose={() => onAnswer("cancel")}
      layerClassName="z-[520]"
      dimClassName="bg-black/55"
      widthClassName="max-w-lg rounded-xl bg-popover [&_h2]:wrap-anywhere"
    >
      <div className="flex flex-col gap-4 p-5">
        <p className="text-sm text-muted-foreground">
          {canOpenNew
            ? `No keeps it running and opens ${folder} in a new terminal.`
            : "No keeps it running; this workspace has no room for another terminal."}
        </p>
        <div className="flex justify-end gap-2">
          <button type="button" autoFocus onClick={() => onAnswer("keep")} className="rounded border px-3 py-1.5 text-sm hover:bg-accent">
            No
          </button>
          <button type="button" onClick={() => onAnswer("end")} className={`rounded border px-3 py-1.5 text-sm ${toneChip.red}`}>
            Yes, end it
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
