import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { PreviewFileTree } from "@/components/review/preview-file-tree";
import { clampReviewPanelWidth, readReviewPanelShare, reviewPanelWidth } from "@/components/review/review-width";
import { getEditorLanguage } from "@/lib/editor-language";
import type { FileTreeEntry } from "@/lib/project";

afterEach(() => {
  cleanup();
  sessionStorage.clear();
});

describe("getEditorLanguage", () => {
  it.each([
    ["src/App.TSX", "typescript"],
    ["lib/index.mjs", "javascript"],
    [".env", "ini"],
    ["Makefile", "plaintext"],
    ["archive.tar.gz", "plaintext"],
    ["icons/logo.svg", "xml"],
    ["scripts/run.zsh", "shell"],
    ["weird.constructor", "plaintext"],
    ["x.__proto__", "plaintext"],
    ["README.MD", "markdown"],
    ["src/Main.java", "java"],
    ["lib/task.rb", "ruby"],
  ])("%s is %s", (path, language) => {
    expect(getEditorLanguage(path)).toBe(language);
  });
});

describe("the drawer's width", () => {
  it.each([
    [1000, "0.5", 720],
    [1000, null, 720],
    [2000, "0.99", 1928],
    [2000, null, 1040],
    [2000, "wide", 1040],
    [2000, "1140", 1040],
    [1500, "0.6px", 900],
    [2560, "0.6", 1536],
  ])("in a %i px window with %j stored is %i", (windowWidth, stored, width) => {
    window.innerWidth = windowWidth;
    if (stored !== null) sessionStorage.setItem("kestrow-review-panel-width", stored);
    expect(reviewPanelWidth(readReviewPanelShare())).toBe(width);
  });

  it.each([
    [780, 720],
    [800, 728],
  ])("of 900 px clamps to %i px when the window shrinks to %i px", (windowWidth, width) => {
    window.innerWidth = windowWidth;
    expect(clampReviewPanelWidth(900)).toBe(width);
  });
});

describe("the preview file tree", () => {
  const entries: FileTreeEntry[] = [
    { path: "app", isDir: true, size: null },
    { path: "app/App.tsx", isDir: false, size: 1 },
    { path: "app/empty", isDir: true, size: null },
    { path: "lib", isDir: true, size: null },
    { path: "lib/mapper.ts", isDir: false, size: 1 },
    { path: "readme.md", isDir: false, size: 1 },
  ];

  function Tree({ fileCount = 3 }: { fileCount?: number }) {
    const [filter, setFilter] = useState("");
    return (
      <PreviewFileTree
        entries={entries}
        selectedPath={null}
        filter={filter}
        fileCount={fileCount}
        onFilterChange={setFilter}
        onSelect={() => {}}
      />
    );
  }

  const rowLabels = () =>
    screen.getAllByRole("button").map((row) => row.textContent);
  const typeFilter = (value: string) =>
    fireEvent.change(screen.getByPlaceholderText("Filter files..."), { target: { value } });

  it("filters every entry by path in any case and keeps the expansions for the cleared filter", () => {
    render(<Tree />);
    expect(rowLabels()).toEqual(["app", "lib", "readme.md"]);
    fireEvent.click(screen.getByRole("button", { name: "app" }));
    expect(rowLabels()).toEqual(["app", "App.tsx", "empty", "lib", "readme.md"]);
    expect(screen.getByRole("button", { name: "app" }).getAttribute("aria-expanded")).toBe("true");
    typeFilter(" APP ");
    expect(rowLabels()).toEqual(["app", "app/App.tsx", "app/empty", "lib/mapper.ts"]);
    typeFilter("nothing");
    screen.getByText("No files match this filter.");
    typeFilter("");
    expect(rowLabels()).toEqual(["app", "App.tsx", "empty", "lib", "readme.md"]);
  });

  it.each([
    [1, "1 preview file"],
    [0, "0 preview files"],
    [3, "3 preview files"],
  ])("counts %i as %s", (fileCount, text) => {
    render(<Tree fileCount={fileCount} />);
    screen.getByText(text);
  });

  it("fades a folder with nothing in it and indents by depth", () => {
    render(<Tree />);
    fireEvent.click(screen.getByRole("button", { name: "app" }));
    const chevron = (name: string) => screen.getByRole("button", { name }).querySelector("svg")!;
    expect(chevron("empty").getAttribute("class")).toContain("opacity-35");
    expect(chevron("app").getAttribute("class")).not.toContain("opacity-35");
    expect(screen.getByRole("button", { name: "App.tsx" }).style.paddingLeft).toBe("32px");
  });
});
