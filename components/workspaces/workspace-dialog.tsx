"use client";

import { zodResolver } from "@hookform/resolvers/zod";
import { useId, useState, type ReactNode } from "react";
import { useForm } from "react-hook-form";
import type { z } from "zod";
import { ModalDialog } from "@/components/frame/modal-dialog";
import { pickFolder } from "@/lib/folder-picker";
import { solidFill, toneText } from "@/lib/theme/tones";
import { ColorSwatches } from "./color-swatches";
import { WorkspaceFormSchema, type WorkspaceFormValues, type WorkspaceInput } from "./workspace-form-schema";

/** What a dialog starts from each time it opens. */
export interface WorkspaceDialogStart {
  name: string;
  path: string;
  multiSource: boolean;
  color: string;
}

interface WorkspaceDialogProps {
  title: string;
  submitLabel: string;
  start: WorkspaceDialogStart;
  focusNameOnOpen: boolean;
  onClose: () => void;
  /** Called with the validated input; the dialog stays open until its opener closes it. */
  onSubmit: (input: WorkspaceInput) => void;
  /** Rows below the colours. */
  children?: ReactNode;
}

const fieldClass =
  "h-8 w-full min-w-0 rounded-md border bg-background px-2.5 text-sm outline-none placeholder:text-muted-foreground/60 focus:border-blue-500";
const hintClass = "text-xs text-muted-foreground";

/** The modal form both workspace dialogs are made of: name, project path, sources mode and colour. */
export function WorkspaceDialog({
  title,
  submitLabel,
  start,
  focusNameOnOpen,
  onClose,
  onSubmit,
  children,
}: WorkspaceDialogProps) {
  const ids = useId();
  const {
    register,
    handleSubmit,
    formState: { errors },
  } = useForm<WorkspaceFormValues, unknown, z.output<typeof WorkspaceFormSchema>>({
    resolver: zodResolver(WorkspaceFormSchema),
    defaultValues: { name: start.name, path: start.path, multiSource: start.multiSource },
  });
  const [pathText, setPathText] = useState(start.path);
  const [multiSource, setMultiSource] = useState(start.multiSource);
  const [color, setColor] = useState(start.color);
  const [isPicking, setPicking] = useState(false);

  const chooseFolder = async () => {
    setPicking(true);
    try {
      const chosen = await pickFolder("Select Project Folder");
      if (chosen !== null) setPathText(chosen);
    } catch (error) {
      console.error("Failed to pick directory:", error);
    } finally {
      setPicking(false);
    }
  };

  // The path is handed over even while its row is hidden: ticking "Multiple sources" keeps what was typed.
  const submit = handleSubmit((values) =>
    onSubmit({
      name: values.name,
      path: pathText === "" ? undefined : pathText,
      multiSource,
      color,
      openspecInitRequested: values.openspecInitRequested,
    }),
  );

  return (
    <ModalDialog title={title} onClose={onClose} dimClassName="bg-black/70" widthClassName="max-w-sm">
      <form onSubmit={submit} noValidate className="space-y-4 p-4">
        <div className="space-y-1.5">
          <label htmlFor={`${ids}-name`} className="block text-sm">
            Workspace Name
          </label>
          <input
            id={`${ids}-name`}
            {...register("name")}
            placeholder="My Project"
            autoFocus={focusNameOnOpen}
            autoComplete="off"
            aria-invalid={errors.name ? true : undefined}
            className={fieldClass}
          />
          {errors.name && <p className={`text-xs ${toneText.red}`}>{errors.name.message}</p>}
        </div>

        {!multiSource && (
          <div className="space-y-1.5">
            <label htmlFor={`${ids}-path`} className="block text-sm">
              Project Path
            </label>
            <div className="flex gap-2">
              <input
                id={`${ids}-path`}
                value={pathText}
                onChange={(event) => setPathText(event.target.value)}
                placeholder="/path/to/project"
                autoComplete="off"
                spellCheck={false}
                className={fieldClass}
              />
              <button
                type="button"
                onClick={() => void chooseFolder()}
                disabled={isPicking}
                className="h-8 shrink-0 rounded-md border px-3 text-sm hover:bg-accent disabled:opacity-50"
              >
                {isPicking ? "..." : "Choose"}
              </button>
            </div>
            <p className={hintClass}>Select the folder containing your project</p>
          </div>
        )}

        <div className="flex gap-2">
          <button
            type="submit"
            className={`h-8 flex-1 rounded-md text-sm font-medium ${solidFill.blue}`}
          >
            {submitLabel}
          </button>
          <button type="button" onClick={onClose} className="h-8 rounded-md border px-4 text-sm hover:bg-accent">
            Cancel
          </button>
        </div>

        <div className="space-y-1">
          <label className="flex items-center gap-2 text-sm">
            <input
              type="checkbox"
              checked={multiSource}
              onChange={(event) => setMultiSource(event.target.checked)}
              className="size-3.5 accent-blue-600"
            />
            Multiple sources
          </label>
          <p className={hintClass}>Each terminal can have its own path</p>
        </div>

        <div className="space-y-2">
          <span className="block text-sm">Color</span>
          <ColorSwatches value={color} onChange={setColor} />
        </div>

        {children}
      </form>
    </ModalDialog>
  );
}
