import { vi } from "vitest";

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (args: Record<string, unknown>) => unknown;
type EventHandler = (message: { payload: unknown }) => void;

// Listeners of the page by event name, as the shell's event namespace keeps them.
const eventListeners = new Map<string, Set<EventHandler>>();

/**
 * Makes the page look like the desktop app: the global API object exists and invoke answers from
 * `handlers`. A handler that throws a string rejects with that string, as the shell does; a command without
 * a handler answers null. Returns the calls in the order they were made.
 */
export function installFakeBridge(handlers: Record<string, Handler> = {}): BridgeCall[] {
  const calls: BridgeCall[] = [];
  eventListeners.clear();
  window.__KESTROW__ = {
    event: {
      async listen(event: string, handler: EventHandler) {
        calls.push({ command: "plugin:event|listen", args: { event } });
        const handlers = eventListeners.get(event) ?? new Set();
        handlers.add(handler);
        eventListeners.set(event, handlers);
        return async () => void handlers.delete(handler);
      },
    },
  };
  window.__KESTROW_INTERNALS__ = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown>) => {
      calls.push({ command, args });
      const handler = handlers[command];
      return handler ? handler(args) : null;
    }),
  };
  return calls;
}

/** Delivers an event to the page's listeners, as the shell does. */
export function deliverEvent(event: string, payload: unknown): void {
  for (const handler of eventListeners.get(event) ?? []) handler({ payload });
}

/** How many listeners the page holds for `event`. */
export function listenerCount(event: string): number {
  return eventListeners.get(event)?.size ?? 0;
}

export function removeFakeBridge(): void {
  delete window.__KESTROW__;
  delete window.__KESTROW_INTERNALS__;
}

/** Lets the store's un-awaited saves reach the bridge. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/** The document texts handed to one save command, in order. */
export function savedTexts(calls: BridgeCall[], command: string): string[] {
  return calls.filter((call) => call.command === command).map((call) => call.args.data as string);
}
