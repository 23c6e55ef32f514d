import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EditWorkspaceDialog } from "@/components/workspaces/edit-workspace-dialog";
import { NewWorkspaceDialog } from "@/components/workspaces/new-workspace-dialog";
import { pickFolder } from "@/lib/folder-picker";
import { useWorkspaceStore } from "@/stores/workspace-store";

vi.mock("@/lib/folder-picker", () => ({ pickFolder: vi.fn() }));

const onSubmit = vi.fn();

function openNew(openspecInstalled = true) {
  render(
    <NewWorkspaceDialog
      onClose={() => {}}
      onSubmit={onSubmit}
      openspecInstalled={openspecInstalled}
      onShowOpenspecInstall={() => {}}
    />,
  );
}

const nameField = () => screen.getByPlaceholderText("My Project") as HTMLInputElement;
const pathField = () => screen.getByPlaceholderText("/path/to/project") as HTMLInputElement;
const typeInto = (field: HTMLInputElement, text: string) => fireEvent.change(field, { target: { value: text } });

// Presses Enter in the field, the way a user submits, and lets the form's validation finish.
async function submitFrom(field: HTMLInputElement) {
  await act(async () => {
    fireEvent.submit(field.form!);
  });
}

beforeEach(() => {
  onSubmit.mockReset();
  vi.mocked(pickFolder).mockReset();
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
});

afterEach(cleanup);

describe("the workspace name", () => {
  it.each([
    ["empty", "", "Name is required"],
    ["spaces only", "   ", null],
    ["100 characters", "n".repeat(100), null],
    ["101 characters", "n".repeat(101), "String must contain at most 100 character(s)"],
    // Counted in UTF-16 code units: each of these emoji is two.
    ["50 surrogate pairs", "😀".repeat(50), null],
    ["51 surrogate pairs", "😀".repeat(51), "String must contain at most 100 character(s)"],
  ])("%s", async (_case, name, message) => {
    openNew();
    typeInto(nameField(), name);
    await submitFrom(nameField());
    if (message === null) {
      expect(onSubmit).toHaveBeenCalledWith(expect.objectContaining({ name }), false);
    } else {
      expect(onSubmit).not.toHaveBeenCalled();
      expect(screen.getByText(message)).toBeTruthy();
    }
  });

  it("after a refusal takes the focus and loses its message as soon as it is valid", async () => {
    openNew();
    await submitFrom(nameField());
    expect(screen.getByText("Name is required")).toBeTruthy();
    expect(document.activeElement).toBe(nameField());
    await act(async () => typeInto(nameField(), "x"));
    expect(screen.queryByText("Name is required")).toBeNull();
  });
});

describe("the New dialog", () => {
  it("starts empty with the first colour and the name focused, and hands over what was chosen", async () => {
    openNew();
    expect(document.activeElement).toBe(nameField());
    expect(screen.getByRole("button", { name: "Blue" }).getAttribute("aria-pressed")).toBe("true");

    typeInto(nameField(), " Demo ");
    fireEvent.click(screen.getByRole("button", { name: "Green" }));
    fireEvent.click(screen.getByLabelText("Initialize OpenSpec"));
    await submitFrom(nameField());
    expect(onSubmit).toHaveBeenCalledWith(
      { name: " Demo ", path: undefined, multiSource: false, color: "#22c55e", openspecInitRequested: true },
      true,
    );
  });

  it("keeps a typed path when Multiple sources hides its row", async () => {
    openNew();
    typeInto(nameField(), "Multi");
    typeInto(pathField(), "/srv/app");
    fireEvent.click(screen.getByLabelText("Multiple sources"));
    expect(screen.queryByPlaceholderText("/path/to/project")).toBeNull();
    await submitFrom(nameField());
    expect(onSubmit).toHaveBeenCalledWith(expect.objectContaining({ path: "/srv/app", multiSource: true }), false);
  });

  it("offers the OpenSpec install while the tool is missing, with the tick disabled", () => {
    openNew(false);
    expect((screen.getByLabelText("Initialize OpenSpec") as HTMLInputElement).disabled).toBe(true);
    expect(screen.getByRole("button", { name: "(not installed - install)" })).toBeTruthy();
    expect(screen.queryByText("Run openspec init in project")).toBeNull();
  });
});

describe("choosing a folder", () => {
  it.each([
    ["a chosen folder replaces the text", async () => "/chosen/folder", "/chosen/folder", false],
    ["a cancel keeps the text", async () => null, "/typed", false],
    [
      "a failure keeps the text and is logged",
      async () => {
        throw "no dialog";
      },
      "/typed",
      true,
    ],
  ])("%s", async (_case, answer, expected, logged) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    let answerPicker: () => void = () => {};
    vi.mocked(pickFolder).mockImplementation(
      () =>
        new Promise((resolve, reject) => {
          answerPicker = () => answer().then(resolve, reject);
        }),
    );
    openNew();
    typeInto(pathField(), "/typed");
    fireEvent.click(screen.getByRole("button", { name: "Choose" }));
    expect(pickFolder).toHaveBeenCalledWith("Select Project Folder");
    const busy = screen.getByRole("button", { name: "..." }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);

    await act(async () => answerPicker());
    expect(pathField().value).toBe(expected);
    expect(screen.getByRole("button", { name: "Choose" })).toBeTruthy();
    if (logged) expect(error).toHaveBeenCalledWith("Failed to pick directory:", "no dialog");
    error.mockRestore();
  });
});

describe("the Edit dialog", () => {
  const workspace = {
    id: "w1",
    name: "Site",
    path: "/srv/site",
    multiSource: false,
    color: "#ec4899",
    openspecInitRequested: true,
    createdAt: "2024-01-01T00:00:00.000Z",
    updatedAt: "2024-01-01T00:00:00.000Z",
  };

  function openEdit(workspaceId: string) {
    render(<EditWorkspaceDialog workspaceId={workspaceId} onClose={() => {}} onSubmit={onSubmit} />);
  }

  it("starts from the workspace and saves the name in the field, with the OpenSpec request cleared", async () => {
    useWorkspaceStore.setState({ workspaces: [workspace], activeWorkspaceId: "w1" });
    openEdit("w1");
    expect(nameField().value).toBe("Site");
    expect(pathField().value).toBe("/srv/site");
    expect(screen.getByRole("button", { name: "Pink" }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.queryByLabelText("Initialize OpenSpec")).toBeNull();

    typeInto(nameField(), "Site 2");
    typeInto(pathField(), "");
    await submitFrom(nameField());
    expect(onSubmit).toHaveBeenCalledWith({
      name: "Site 2",
      path: undefined,
      multiSource: false,
      color: "#ec4899",
      openspecInitRequested: false,
    });

    onSubmit.mockReset();
    typeInto(nameField(), "");
    await submitFrom(nameField());
    expect(onSubmit).not.toHaveBeenCalled();
    expect(screen.getByText("Name is required")).toBeTruthy();
  });

  it("of a workspace that is gone starts from the New dialog's values", () => {
    openEdit("gone");
    expect(nameField().value).toBe("");
    expect(pathField().value).toBe("");
    expect(screen.getByRole("button", { name: "Blue" }).getAttribute("aria-pressed")).toBe("true");
  });
});
