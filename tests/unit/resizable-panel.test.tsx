import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ResizablePanel } from "@/components/frame/resizable-panel";

const key = "workspace-sidebar-width";

function renderPanel(side: "left" | "right" = "left") {
  const { container } = render(
    <ResizablePanel side={side} storageKey={key}>
      content
    </ResizablePanel>,
  );
  const panel = container.firstElementChild as HTMLElement;
  return { panel, handle: screen.getByRole("separator") };
}

afterEach(() => {
  cleanup();
  sessionStorage.clear();
});

describe("the width it starts with", () => {
  it.each([
    ["250", 250],
    ["1000", 400],
    ["50", 150],
    ["abc", 224],
    ["300px", 300],
    [" +180", 180],
    [null, 224],
  ])("stored %j gives %i, written back as the stored text", (stored, width) => {
    if (stored !== null) sessionStorage.setItem(key, stored);
    const { panel } = renderPanel();
    expect(panel.style.width).toBe(`${width}px`);
    expect(sessionStorage.getItem(key)).toBe(String(width));
  });

  it("without a storage key is the default width, unclamped", () => {
    const { container } = render(
      <ResizablePanel side="left" defaultWidth={100} minWidth={150}>
        content
      </ResizablePanel>,
    );
    expect((container.firstElementChild as HTMLElement).style.width).toBe("100px");
  });
});

describe("dragging the handle", () => {
  it.each([
    ["left", 60, 284],
    ["left", 500, 400],
    ["right", 60, 164],
    ["right", -500, 400],
  ] as const)("on the %s side by %i px gives %i px, stored", (side, offset, width) => {
    const { panel, handle } = renderPanel(side);
    fireEvent.mouseDown(handle, { clientX: 300 });
    fireEvent.mouseMove(document, { clientX: 300 + offset });
    fireEvent.mouseUp(document);
    expect(panel.style.width).toBe(`${width}px`);
    expect(sessionStorage.getItem(key)).toBe(String(width));
  });

  it("ends with the button's release: later moves change nothing", () => {
    const { panel, handle } = renderPanel();
    fireEvent.mouseDown(handle, { clientX: 300 });
    fireEvent.mouseMove(document, { clientX: 320 });
    fireEvent.mouseUp(document);
    fireEvent.mouseMove(document, { clientX: 400 });
    expect(panel.style.width).toBe("244px");
  });
});
