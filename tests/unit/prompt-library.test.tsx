import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { filterPrompts, promptCountText } from "@/components/prompts/prompt-filter";
import { PromptLibrary } from "@/components/prompts/prompt-library";
import { promptTemplates, type PromptRoleFilter } from "@/components/prompts/prompt-templates";
import { copyTextToClipboard } from "@/lib/clipboard";

// The library's contents arrive in a chunk of their own: the first opening waits for them.
async function openLibrary() {
  fireEvent.click(screen.getByRole("button", { name: "Prompt library" }));
  await screen.findByPlaceholderText("Search prompts...");
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  Reflect.deleteProperty(document, "execCommand");
});

describe("templates", () => {
  it("are 28 one-paragraph prompts in the stated shape and length", () => {
    expect(promptTemplates).toHaveLength(28);
    expect(new Set(promptTemplates.map((template) => template.id)).size).toBe(28);
    for (const { id, prompt } of promptTemplates) {
      expect({ id, opens: prompt.startsWith("Act as "), closes: /\. My [a-z ]+ (is|are):$/.test(prompt) }).toEqual({
        id,
        opens: true,
        closes: true,
      });
      expect(prompt).not.toMatch(/\n/);
      expect(prompt.length, id).toBeGreaterThanOrEqual(325);
      expect(prompt.length, id).toBeLessThanOrEqual(461);
    }
    expect(promptTemplates.filter((template) => template.prompt.endsWith("My systems are:"))).toHaveLength(1);
  });
});

describe("filter", () => {
  it.each<[string, string, PromptRoleFilter, number | string[]]>([
    ["blanks only", "   ", "developer", 10],
    ["any case", "sQl", "all", ["sql-optimizer"]],
    ["a word only inside a prompt", "INVEST", "all", ["user-story-writer"]],
    ["the Architect chip", "", "solution_architect", 8],
    ["a role without the match", "sql", "business_analyst", 0],
  ])("%s", (_name, query, role, expected) => {
    const shown = filterPrompts(promptTemplates, query, role);
    if (typeof expected === "number") expect(shown).toHaveLength(expected);
    else expect(shown.map((template) => template.id)).toEqual(expected);
  });

  it.each([
    [28, "28 prompts"],
    [1, "1 prompt"],
    [0, "0 prompts"],
  ])("count %d reads %s", (count, text) => {
    expect(promptCountText(count)).toBe(text);
  });
});

describe("copy", () => {
  it.each([
    ["answers false", () => false],
    [
      "throws",
      () => {
        throw new Error("denied");
      },
    ],
  ])("the fallback fails when the copy command %s, and removes its text area", async (_name, command) => {
    vi.stubGlobal("navigator", {});
    document.execCommand = vi.fn(command);
    await expect(copyTextToClipboard("text")).rejects.toBeTruthy();
    expect(document.querySelector("textarea")).toBeNull();
  });

  it("moves the check mark to the second copy and clears it 1.5 s later", async () => {
    const writeText = vi.fn(async () => undefined);
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    render(<PromptLibrary />);
    await openLibrary();
    vi.useFakeTimers();
    const copyButton = (label: string) => screen.getByRole("button", { name: `Copy ${label} prompt` });
    const marked = () => document.querySelectorAll(".text-tone-green").length;

    await act(async () => fireEvent.click(copyButton("Debug expert")));
    expect(writeText).toHaveBeenCalledWith(promptTemplates[0].prompt);
    await act(async () => vi.advanceTimersByTime(1000));
    await act(async () => fireEvent.click(copyButton("Code reviewer")));
    await act(async () => vi.advanceTimersByTime(600));
    expect(copyButton("Code reviewer").querySelector(".text-tone-green")).not.toBeNull();
    expect(marked()).toBe(1);
    await act(async () => vi.advanceTimersByTime(1000));
    expect(marked()).toBe(0);
  });

  it("shows no mark when the write fails", async () => {
    vi.stubGlobal("navigator", { clipboard: { writeText: vi.fn(async () => Promise.reject(new Error("denied"))) } });
    render(<PromptLibrary />);
    await openLibrary();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy Debug expert prompt" })));
    expect(document.querySelector(".text-tone-green")).toBeNull();
  });
});

it("closes on Escape and outside presses, and reopens with the same search and chip", async () => {
  render(<PromptLibrary />);
  const toggle = screen.getByRole("button", { name: "Prompt library" });
  await openLibrary();
  expect(document.activeElement).toBe(screen.getByPlaceholderText("Search prompts..."));
  fireEvent.change(screen.getByPlaceholderText("Search prompts..."), { target: { value: "plan" } });
  fireEvent.click(screen.getByRole("button", { name: "Architect" }));
  expect(screen.getByText("2 prompts")).toBeTruthy();
  fireEvent.keyDown(document.body, { key: "Escape" });
  expect(screen.queryByRole("dialog")).toBeNull();

  fireEvent.click(toggle);
  expect((screen.getByPlaceholderText("Search prompts...") as HTMLInputElement).value).toBe("plan");
  expect(screen.getByRole("button", { name: "Architect" }).getAttribute("aria-pressed")).toBe("true");
  fireEvent.pointerDown(screen.getByRole("dialog"));
  expect(screen.getByRole("dialog")).toBeTruthy();
  fireEvent.pointerDown(screen.getByRole("dialog").parentElement!);
  expect(screen.queryByRole("dialog")).toBeNull();
  fireEvent.click(toggle);
  fireEvent.change(screen.getByPlaceholderText("Search prompts..."), { target: { value: "no such words" } });
  expect(screen.getByText("No prompts match this search.")).toBeTruthy();
});
