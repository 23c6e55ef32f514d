import { useEffect, useRef, type RefObject } from "react";

declare global {
  // The web view honours this option of `focus()`; the type library does not list it yet.
  interface FocusOptions {
    focusVisible?: boolean;
  }
}

// The open dialogs, the latest on top: only the top one moves the focus, so a dialog opened over another (OpenSpec
// over New Workspace, cherry-pick over Git Lens) holds it, and the one below takes it back when the top one closes.
const openTraps: HTMLElement[] = [];

const tabbableSelector = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type=hidden])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]",
  "[contenteditable=true]",
].join(",");

/** What Tab can reach inside `container`, in document order: enabled, drawn and not taken out of the order. */
function tabbableElements(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(tabbableSelector)].filter(
    (element) => element.tabIndex >= 0 && !element.closest("[inert]") && element.getClientRects().length > 0,
  );
}

function focusedElement(): HTMLElement | null {
  return document.activeElement instanceof HTMLElement && document.activeElement !== document.body
    ? document.activeElement
    : null;
}

/**
 * What takes the focus back when a dialog opened from `focused` closes. An entry of a menu goes with its menu,
 * so the button the menu is labelled by (the one that opened it) stands in for it.
 */
function returnTargetFor(focused: HTMLElement | null): HTMLElement | null {
  const menu = focused?.closest<HTMLElement>("[role=menu][aria-labelledby]");
  const button = menu ? document.getElementById(menu.getAttribute("aria-labelledby")!) : null;
  return button ?? focused;
}

/** Its first tabbable control takes the focus, else the dialog itself. */
function focusInto(container: HTMLElement): void {
  const target = tabbableElements(container)[0];
  if (target) target.focus();
  else {
    if (!container.hasAttribute("tabindex")) container.tabIndex = -1;
    container.focus();
  }
}

/**
 * Whether `target` lies under the open dialogs, where nothing may take the focus: what shows at its middle is
 * something else (the backdrop, the dialog) or nothing. A menu a widget of the dialog opens above it, outside
 * the dialog's own element (an editor's context menu), shows itself there and keeps the focus.
 */
function isBehind(target: Element): boolean {
  const { left, top, width, height } = target.getBoundingClientRect();
  const shown = document.elementFromPoint(left + width / 2, top + height / 2);
  return shown === null || !target.contains(shown);
}

function isTop(container: HTMLElement): boolean {
  return openTraps[openTraps.length - 1] === container;
}

/**
 * While `active`, the focus belongs to the dialog in `container`: it moves in when the dialog opens (to a
 * control that took it as it mounted, such as an `autoFocus` field, else to the first one), Tab and Shift+Tab
 * wrap around its ends, a focus that strays behind it (a script's) is brought back, and when the dialog
 * closes the focus returns to what had it before (for a menu's entry, the menu's button), where nothing else
 * took it meanwhile. Escape is left to each dialog.
 */
export function useFocusTrap(container: RefObject<HTMLElement | null>, active: boolean): void {
  // Read while the opening renders: by the time effects run, a control that focuses itself as it mounts has
  // already taken the focus from the opener.
  const opener = useRef<HTMLElement | null>(null);
  const wasActive = useRef(false);
  if (active && !wasActive.current && typeof document !== "undefined") opener.current = returnTargetFor(focusedElement());
  wasActive.current = active;

  useEffect(() => {
    const element = container.current;
    if (!active || !element) return;
    const openedFrom = opener.current;
    openTraps.push(element);
    if (!element.contains(document.activeElement)) focusInto(element);

    // Every Tab is taken here, in document order, so none can leave the dialog, not even past the page's last
    // control into the window around it. A widget inside that uses Tab itself (an editor indenting) prevents
    // its default, and keeps it. A focus moved by script after a click draws no ring, so a Tab asks for one:
    // the user moves with the keyboard now, whatever opened the dialog.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Tab" || event.defaultPrevented || !isTop(element)) return;
      event.preventDefault();
      const tabbable = tabbableElements(element);
      if (tabbable.length === 0) return focusInto(element);
      const at = tabbable.indexOf(document.activeElement as HTMLElement);
      const step = event.shiftKey ? -1 : 1;
      const next = at === -1 ? (event.shiftKey ? tabbable.length - 1 : 0) : (at + step + tabbable.length) % tabbable.length;
      tabbable[next].focus({ focusVisible: true });
    };
    const onFocusIn = (event: FocusEvent) => {
      const target = event.target;
      if (isTop(element) && target instanceof Element && !element.contains(target) && isBehind(target)) focusInto(element);
    };
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("focusin", onFocusIn);

    return () => {
      document.removeEventListener("keydown", onKeyDown);
      document.removeEventListener("focusin", onFocusIn);
      openTraps.splice(openTraps.indexOf(element), 1);
      // The dialog's control is gone or still focused: the focus goes back. Something the closing itself
      // focused (the terminal a picked agent opened) keeps it.
      const focused = focusedElement();
      if ((!focused || element.contains(focused)) && openedFrom?.isConnected) openedFrom.focus();
    };
  }, [container, active]);
}
