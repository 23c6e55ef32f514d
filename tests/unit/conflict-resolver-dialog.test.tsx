import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConflictResolverDialog } from "@/components/conflicts/conflict-resolver-dialog";
import type { ConflictSides } from "@/lib/conflict-sides";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

// The editor stands in as its panes' headings and language, which is what the dialog hands it.
vi.mock("@/components/conflicts/conflict-editor-loader", () => ({
  ConflictEditorLoader: (props: { language: string; sides: ConflictSides }) => (
    <div data-testid="editor">{`${props.language}: ${props.sides.ours.pane} | ${props.sides.theirs.pane}`}</div>
  ),
}));

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

function renderDialog() {
  const onClose = vi.fn();
  const onMergeComplete = vi.fn();
  render(
    <ConflictResolverDialog activeProjectPath="/repo" monacoThemeId="kestrow-default-dark" onClose={onClose} onMergeComplete={onMergeComplete} />,
  );
  return { onClose, onMergeComplete };
}

const completeButton = () => screen.getByRole("button", { name: "Complete Merge" }) as HTMLButtonElement;

describe("the conflict resolver's list", () => {
  it("completes the merge only once every file is settled, and lists the settled ones", async () => {
    let conflicted = ["src/a.ts", "b.md"];
    const calls = installFakeBridge({
      git_lens_conflicted_files: () => conflicted,
      git_lens_accept_version: (args) => {
        conflicted = conflicted.filter((file) => file !== args.filePath);
        return null;
      },
      git_lens_commit_merge: () => ({ success: true, stdout: "", stderr: "" }),
    });
    const { onClose, onMergeComplete } = renderDialog();
    await screen.findByText("Conflicted Files (2)");
    expect(completeButton().disabled).toBe(true);
    fireEvent.click(screen.getAllByRole("button", { name: "Ours" })[0]);
    await screen.findByText("Conflicted Files (1)");
    fireEvent.click(screen.getByRole("button", { name: "Theirs" }));
    await screen.findByText("All Conflicts Resolved");
    expect(screen.getAllByText("Resolved")).toHaveLength(2);
    expect(calls.filter((call) => call.command === "git_lens_accept_version").map((call) => call.args.stage)).toEqual([2, 3]);
    fireEvent.click(completeButton());
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onMergeComplete).toHaveBeenCalled();
  });

  it("keeps Complete Merge disabled until the scan has answered", async () => {
    let answer!: (files: string[]) => void;
    installFakeBridge({ git_lens_conflicted_files: () => new Promise<string[]>((resolve) => (answer = resolve)) });
    renderDialog();
    await screen.findByText("Scanning repository state...");
    expect(completeButton().disabled).toBe(true);
    answer([]);
    await screen.findByText("All Conflicts Resolved");
    expect(completeButton().disabled).toBe(false);
  });

  it.each([
    { name: "a refusal", answer: () => { throw "fatal: no merge"; }, text: "Failed to commit merge." },
    { name: "git's own failure", answer: () => ({ success: false, stdout: "", stderr: "nothing to commit" }), text: "nothing to commit" },
    { name: "a silent failure", answer: () => ({ success: false, stdout: "", stderr: "" }), text: "Failed to complete merge commit." },
  ])("shows $name of the merge commit and stays open", async ({ answer, text }) => {
    installFakeBridge({ git_lens_conflicted_files: () => [], git_lens_commit_merge: answer });
    const { onClose } = renderDialog();
    await screen.findByText("All Conflicts Resolved");
    fireEvent.click(completeButton());
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe(text));
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe("the sides of a conflicted file", () => {
  const stages = { base: "b\n", ours: "o\n", theirs: "t\n", merged: "<<<<<<< HEAD\no\n=======\nt\n>>>>>>> x\n", format: "text" };

  it.each([
    { operation: "merge", buttons: ["Ours", "Theirs"], panes: "Ours (Local Changes) | Theirs (Incoming changes)" },
    { operation: "rebase", buttons: ["Upstream", "Yours"], panes: "Upstream (Rebasing Onto) | Yours (Commit Being Rebased)" },
    { operation: "cherry-pick", buttons: ["Ours", "Theirs"], panes: "Ours (Current Branch) | Theirs (Picked Commit)" },
  ])("are named for what they hold in a $operation, in the list and in the editor", async ({ operation, buttons, panes }) => {
    installFakeBridge({
      git_lens_conflicted_files: () => ["src/Main.java"],
      git_lens_in_progress: () => operation,
      git_lens_file_stages: () => stages,
    });
    renderDialog();
    await screen.findByText("Conflicted Files (1)");
    for (const name of buttons) expect(screen.getByRole("button", { name })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Resolve" }));
    expect((await screen.findByTestId("editor")).textContent).toBe(`java: ${panes}`);
  });

  it.each([
    { format: "binary", notice: "Binary file: keep one side whole with Upstream or Yours." },
    { format: "not-utf8", notice: "Not UTF-8 text, which the editor would change: keep one side whole with Upstream or Yours." },
  ])("of a $format file are offered whole, with the reason", async ({ format, notice }) => {
    installFakeBridge({
      git_lens_conflicted_files: () => ["shot.png"],
      git_lens_in_progress: () => "rebase",
      git_lens_file_stages: () => ({ base: null, ours: null, theirs: null, merged: "", format }),
    });
    renderDialog();
    await screen.findByText("Conflicted Files (1)");
    fireEvent.click(screen.getByRole("button", { name: "Resolve" }));
    expect(await screen.findByText(notice)).toBeTruthy();
    expect(screen.queryByTestId("editor")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
    expect((screen.getByRole("button", { name: "Resolve" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Yours" }) as HTMLButtonElement).disabled).toBe(false);
  });
});
