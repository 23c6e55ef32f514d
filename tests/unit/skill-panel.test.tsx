import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SkillPanel } from "@/components/skills/skill-panel";
import type { TerminalSession } from "@/lib/documents/terminals";
import type { Workspace } from "@/lib/documents/workspaces";
import type { SkillInfo } from "@/lib/skills";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { deferred } from "./support/deferred";
import { installFakeBridge, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

const review: SkillInfo = {
  id: "review-changes",
  name: "Review changes",
  description: "Looks over a diff for review.",
};
const tests: SkillInfo = { id: "write-tests", name: "Write tests", description: "Adds focused tests." };
const bare: SkillInfo = { id: "bare-skill", name: "Bare", description: "" };

function workspace(id: string, path?: string, multiSource = false): Workspace {
  const stamp = "2024-01-01T00:00:00.000Z";
  return {
    id,
    name: id,
    path,
    multiSource,
    color: "#ef4444",
    openspecInitRequested: false,
    createdAt: stamp,
    updatedAt: stamp,
  };
}

function seed(workspaces: Workspace[], sessions: TerminalSession[] = []) {
  useWorkspaceStore.setState({ workspaces, activeWorkspaceId: workspaces[0]?.id ?? null, isHydrated: true });
  useSessionStore.setState({ sessions, activeSessionId: sessions[0]?.id ?? null, isHydrated: true });
}

function state(rootPath: string, installedSkillIds: string[]) {
  return { rootPath, installedSkillIds };
}

function installResult(installedSkillIds: string[]) {
  return { skillId: "review-changes", installed: true, installedSkillIds };
}

// A handler that refuses the way the backend does: with a plain string.
function refusal(text: string) {
  return () => {
    throw text;
  };
}

const toggle = () => fireEvent.click(screen.getByRole("button", { name: "Skill management" }));
const dialog = () => screen.getByRole("dialog", { name: "Skill management" });
const count = () => within(dialog()).getByText(/^\d+ skills?$/).textContent;
const addButton = (name: string) => screen.getByRole("button", { name: `Add ${name} to this project` });
const isDisabled = (button: HTMLElement) => (button as HTMLButtonElement).disabled;
const commands = (calls: BridgeCall[], command: string) => calls.filter((call) => call.command === command);

async function openPanel() {
  toggle();
  await waitFor(() => expect(screen.queryByText("Loading skills...")).toBeNull());
}

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  seed([workspace("w1", "/work/app")]);
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

describe("the skill panel", () => {
  it.each([
    { catalog: [review, tests], query: " REVIEW ", shown: "1 skill", names: ["Review changes"] },
    { catalog: [review, tests], query: "   ", shown: "2 skills", names: ["Review changes", "Write tests"] },
    { catalog: [review, tests], query: "focused", shown: "1 skill", names: ["Write tests"] },
    { catalog: [review, tests], query: "nothing like it", shown: "0 skills", body: "No skills match this search." },
    { catalog: [review], query: "", shown: "1 skill", names: ["Review changes"] },
    {
      catalog: [],
      query: "",
      shown: "0 skills",
      body: "No skills found. Add skill folders with SKILL.md files to the app skills folder.",
    },
  ])("shows $shown for the query '$query'", async ({ catalog, query, shown, names, body }) => {
    installFakeBridge({ skills_catalog: () => catalog, project_skill_state: () => state("/work/app", []) });
    render(<SkillPanel />);
    await openPanel();
    fireEvent.change(screen.getByPlaceholderText("Search skills..."), { target: { value: query } });
    expect(count()).toBe(shown);
    expect(screen.queryAllByRole("heading").map((heading) => heading.textContent)).toEqual(names ?? []);
    if (body) expect(screen.getByText(body)).toBeTruthy();
  });

  it("opens from its header button, focuses the search and closes by button, backdrop and Escape", async () => {
    const calls = installFakeBridge({
      skills_catalog: () => [review],
      project_skill_state: () => state("/work/app", []),
    });
    render(<SkillPanel />);
    const button = screen.getByRole("button", { name: "Skill management" });
    expect(button.getAttribute("aria-expanded")).toBe("false");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(calls).toEqual([]);

    await openPanel();
    expect(button.getAttribute("aria-expanded")).toBe("true");
    expect(document.activeElement).toBe(screen.getByPlaceholderText("Search skills..."));
    expect(screen.getByText("/work/app")).toBeTruthy();
    fireEvent.pointerDown(screen.getByRole("heading", { name: "Review changes" }));
    expect(screen.queryByRole("dialog")).not.toBeNull();

    const closers = [
      () => fireEvent.pointerDown(dialog().parentElement!),
      () => fireEvent.keyDown(document.body, { key: "Escape" }),
      () => fireEvent.click(screen.getByRole("button", { name: "Close skill management" })),
      toggle,
    ];
    for (const close of closers) {
      close();
      expect(screen.queryByRole("dialog")).toBeNull();
      await openPanel();
    }
    // Every opening loads the catalogue and the project's skills again.
    expect(commands(calls, "skills_catalog")).toHaveLength(5);
    expect(commands(calls, "project_skill_state")).toHaveLength(5);

    // A closed panel keeps its search and listens for nothing.
    fireEvent.change(screen.getByPlaceholderText("Search skills..."), { target: { value: "review" } });
    toggle();
    fireEvent.keyDown(document.body, { key: "Escape" });
    await openPanel();
    expect((screen.getByPlaceholderText("Search skills...") as HTMLInputElement).value).toBe("review");
  });

  it("marks installed skills, adds one at a time and takes the marks the install answers", async () => {
    const install = deferred<unknown>();
    const calls = installFakeBridge({
      skills_catalog: () => [review, tests, bare],
      project_skill_state: () => state("/work/app", ["bare-skill"]),
      install_project_skill: () => install.promise,
    });
    render(<SkillPanel />);
    await openPanel();

    const added = screen.getByRole("button", { name: "Bare is already added" }) as HTMLButtonElement;
    expect(added.disabled).toBe(true);
    expect(added.title).toBe("Bare is already added");
    // An empty description shows the id in its place.
    expect(screen.getAllByText("bare-skill")).toHaveLength(2);

    fireEvent.click(addButton("Review changes"));
    expect(commands(calls, "install_project_skill")).toEqual([
      { command: "install_project_skill", args: { rootPath: "/work/app", skillId: "review-changes" } },
    ]);
    const adding = addButton("Review changes") as HTMLButtonElement;
    expect(adding.disabled).toBe(true);
    expect(adding.textContent).toBe("");
    // Another card's button stays enabled but does nothing while one skill is being added.
    const other = addButton("Write tests") as HTMLButtonElement;
    expect(other.disabled).toBe(false);
    fireEvent.click(other);
    expect(commands(calls, "install_project_skill")).toHaveLength(1);

    await act(async () => install.answer(installResult(["bare-skill", "review-changes", "write-tests"])));
    for (const name of ["Review changes", "Write tests", "Bare"])
      expect(isDisabled(screen.getByRole("button", { name: `${name} is already added` }))).toBe(true);
    // The catalogue is not loaded again after an add.
    expect(commands(calls, "skills_catalog")).toHaveLength(1);
  });

  it.each([
    { workspaces: [workspace("w1")], notice: "Set a workspace path before adding skills." },
    { workspaces: [workspace("w1", undefined, true)], notice: "Choose a terminal source path before adding skills." },
  ])("without a project shows '$notice' and adds nothing", async ({ workspaces, notice }) => {
    seed(workspaces);
    const calls = installFakeBridge({ skills_catalog: () => [review] });
    render(<SkillPanel />);
    await openPanel();
    expect(screen.getByText(notice)).toBeTruthy();
    const button = addButton("Review changes") as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    fireEvent.click(button);
    expect(calls.map((call) => call.command)).toEqual(["skills_catalog"]);
  });

  it.each([
    { failing: "skills_catalog", answer: refusal("Built-in skills catalog was not found"), text: "Failed to load skills." },
    { failing: "project_skill_state", answer: refusal("Project path is not a directory"), text: "Failed to load skills." },
    { failing: "skills_catalog", answer: () => [{ id: 1 }], text: /"expected": "string"/ },
  ])("a failing $failing shows its text and empty lists", async ({ failing, answer, text }) => {
    installFakeBridge({
      skills_catalog: () => [review],
      project_skill_state: () => state("/work/app", ["review-changes"]),
      [failing]: answer,
    });
    render(<SkillPanel />);
    await openPanel();
    expect(within(dialog()).getByText(text)).toBeTruthy();
    expect(count()).toBe("0 skills");
    expect(within(dialog()).queryByText(/^No skills found/)).toBeNull();
  });

  it.each([
    { answer: refusal("Selected skill is invalid"), text: "Failed to add Review changes." },
    { answer: () => ({ skillId: "review-changes" }), text: /"expected": "boolean"/ },
  ])("a failed add shows $text and keeps the marks", async ({ answer, text }) => {
    installFakeBridge({
      skills_catalog: () => [review, bare],
      project_skill_state: () => state("/work/app", ["bare-skill"]),
      install_project_skill: answer,
    });
    render(<SkillPanel />);
    await openPanel();
    fireEvent.click(addButton("Review changes"));
    expect(await within(dialog()).findByText(text)).toBeTruthy();
    expect(isDisabled(addButton("Review changes"))).toBe(false);
    expect(screen.getByRole("button", { name: "Bare is already added" })).toBeTruthy();
  });

  it("outside the desktop app says so and calls nothing", async () => {
    render(<SkillPanel />);
    await openPanel();
    expect(screen.getByText("Skill management is available in the desktop app only.")).toBeTruthy();
    expect(screen.getByText(/^No skills found\./)).toBeTruthy();
    expect(count()).toBe("0 skills");
  });

  it("keeps the current project's marks when answers for two projects arrive out of order", async () => {
    seed([workspace("w1", "/work/one"), workspace("w2", "/work/two")]);
    const answers = new Map<string, ReturnType<typeof deferred<unknown>>>();
    const install = deferred<unknown>();
    const calls = installFakeBridge({
      skills_catalog: () => [review, tests],
      project_skill_state: ({ rootPath }) => {
        const answer = deferred<unknown>();
        answers.set(rootPath as string, answer);
        return answer.promise;
      },
      install_project_skill: () => install.promise,
    });
    render(<SkillPanel />);
    toggle();
    await waitFor(() => expect(answers.has("/work/one")).toBe(true));
    act(() => useWorkspaceStore.setState({ activeWorkspaceId: "w2" }));
    await waitFor(() => expect(answers.has("/work/two")).toBe(true));

    await act(async () => answers.get("/work/two")!.answer(state("/work/two", ["write-tests"])));
    await act(async () => answers.get("/work/one")!.answer(state("/work/one", ["review-changes"])));
    expect(screen.getByRole("button", { name: "Write tests is already added" })).toBeTruthy();
    expect(addButton("Review changes")).toBeTruthy();

    // An add answered after the switch back reads the current project again rather than take its list.
    fireEvent.click(addButton("Review changes"));
    answers.clear();
    act(() => useWorkspaceStore.setState({ activeWorkspaceId: "w1" }));
    await waitFor(() => expect(answers.has("/work/one")).toBe(true));
    await act(async () => answers.get("/work/one")!.answer(state("/work/one", [])));
    answers.clear();
    await act(async () => install.answer(installResult(["review-changes", "write-tests"])));
    await waitFor(() => expect(answers.has("/work/one")).toBe(true));
    await act(async () => answers.get("/work/one")!.answer(state("/work/one", ["write-tests"])));
    expect(screen.getByRole("button", { name: "Write tests is already added" })).toBeTruthy();
    expect(addButton("Review changes")).toBeTruthy();
    expect(commands(calls, "install_project_skill")[0].args).toEqual({
      rootPath: "/work/two",
      skillId: "review-changes",
    });
  });
});
