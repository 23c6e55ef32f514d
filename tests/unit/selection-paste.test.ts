import type { Terminal } from "@xterm/xterm";
import { afterEach, describe, expect, it, vi } from "vitest";
import { selectionClipboard } from "@/components/terminal/selection-clipboard";
import { deferred } from "./support/deferred";
import { installFakeBridge, removeFakeBridge, settle } from "./support/fake-bridge";

afterEach(() => {
  removeFakeBridge();
  document.body.replaceChildren();
});

// The parts of an open widget the add-on uses, recording what is done to it in order.
function openWidget(mouseTrackingMode = "none") {
  const done: string[] = [];
  const element = document.body.appendChild(document.createElement("div"));
  const textarea = element.appendChild(document.createElement("textarea"));
  const screen = element.appendChild(document.createElement("div"));
  const none = { dispose: () => undefined };
  const widget = {
    element,
    textarea,
    modes: { mouseTrackingMode },
    onSelectionChange: () => none,
    paste: (text: string) => done.push(`paste ${text}`),
    focus: () => done.push("focus"),
  };
  const addon = selectionClipboard();
  addon.activate(widget as unknown as Terminal);
  // Pressed on the widget's screen, inside its element, as a mouse press lands.
  const press = (init: MouseEventInit) => {
    const event = new MouseEvent("mousedown", { bubbles: true, cancelable: true, ...init });
    screen.dispatchEvent(event);
    return event;
  };
  return { done, addon, press };
}

function bridgeAnswering(answer: () => unknown) {
  const read = vi.fn(answer);
  const calls = installFakeBridge({ "plugin:clipboard|read_text": read });
  return { read, calls };
}

describe("a middle click in a terminal", () => {
  it.each([
    ["pastes PRIMARY, then takes the keys", "none", {}, ["paste a\nb", "focus"]],
    ["leaves the click to a program that reports the mouse", "vt200", {}, []],
    ["pastes with Shift over such a program", "any", { shiftKey: true }, ["paste a\nb", "focus"]],
  ])("%s", async (_name, mode, modifiers, expected) => {
    const { read, calls } = bridgeAnswering(() => "a\nb");
    const { done, press } = openWidget(mode);

    const event = press({ button: 1, ...modifiers });

    // The web view's own paste of the middle button never comes.
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(done).toEqual(expected));
    if (expected.length > 0) expect(calls).toEqual([{ command: "plugin:clipboard|read_text", args: { selection: "primary" } }]);
    else expect(read).not.toHaveBeenCalled();
  });

  it("leaves the other buttons to the widget and the page", () => {
    const { read } = bridgeAnswering(() => "text");
    const { done, press } = openWidget();
    for (const button of [0, 2]) expect(press({ button }).defaultPrevented).toBe(false);
    expect(read).not.toHaveBeenCalled();
    expect(done).toEqual([]);
  });

  it.each([
    ["an empty PRIMARY", () => null],
    ["a refused read", () => Promise.reject("the selection's owner did not answer within 3 s")],
  ])("pastes nothing from %s", async (_name, answer) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { read } = bridgeAnswering(answer);
    const { done, press } = openWidget();
    press({ button: 1 });
    await vi.waitFor(() => expect(read).toHaveBeenCalled());
    await vi.waitFor(() => expect(done).toEqual(["focus"]));
    warn.mockRestore();
  });

  it("pastes nothing into a terminal gone before PRIMARY is read, and nothing once gone", async () => {
    const text = deferred<string>();
    const { read } = bridgeAnswering(() => text.promise);
    const { done, addon, press } = openWidget();
    press({ button: 1 });
    addon.dispose();
    text.answer("late");
    await vi.waitFor(() => expect(read).toHaveBeenCalledTimes(1));
    await settle();
    expect(done).toEqual([]);

    expect(press({ button: 1 }).defaultPrevented).toBe(false);
    expect(read).toHaveBeenCalledTimes(1);
  });
});
