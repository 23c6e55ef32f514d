import { vi } from "vitest";

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * Makes the page look like the desktop app: the global API object exists and invoke answers from
 * `handlers`. A handler that throws a string rejects with that string, as the shell does; a command without
 * a handler answers null. Returns the calls in the order they were made.
 */
export function installFakeBridge(handlers: Record<string, Handler> = {}): BridgeCall[] {
  const calls: BridgeCall[] = [];
  window.__KESTROW__ = {};
  window.__KESTROW_INTERNALS__ = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown>) => {
      calls.push({ command, args });
      const handler = handlers[command];
      return handler ? handler(args) : null;
    }),
  };
  return calls;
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

type EventHandler = (event: { event: string; id: number; payload: unknown }) => void;

/**
 * Gives the fake bridge's global API object the shell's event.listen. Returns `emit`, which delivers a payload
 * to the listeners of an event as the shell does, and `listenerCount`, which counts the listeners of one.
 * Call it after installFakeBridge.
 */
export function installFakeEvents() {
  const listeners = new Map<number, { event: string; handler: EventHandler }>();
  let nextId = 1;
  (window.__KESTROW__ as Record<string, unknown>).event = {
    listen: async (event: string, handler: EventHandler) => {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return () => listeners.delete(id);
    },
  };
  return {
    emit(event: string, payload: unknown) {
      for (const [id, listener] of listeners) if (listener.event === event) listener.handler({ event, id, payload });
    },
    listenerCount: (event: string) => [...listeners.values()].filter((listener) => listener.event === event).length,
  };
}
