// Whether closed terminals are given up by the page: each terminal widget watched is held by a weak reference
// in the page, and after a forced collection the ones still reachable are counted. A closed terminal that is
// still reachable keeps its whole scrollback.
import type { App } from "../tests/e2e/harness";
import { forceCollection } from "./forced-collection";

/** Keeps a weak reference to the widget of the session's terminal, in the page. */
export async function watchTerminal(app: App, session: string): Promise<void> {
  await app.driver.executeScript(
    "(window.__watchedTerminals ??= []).push(new WeakRef(window.__KESTROW_AUTOMATION__.terminal(arguments[0]).term));",
    session,
  );
}

/** How many of the watched widgets the page still holds, and how many were watched, after a forced collection. */
export async function reachableTerminals(app: App): Promise<{ reachable: number; watched: number }> {
  await forceCollection(app);
  return app.driver.executeScript(
    "const watched = window.__watchedTerminals ?? []; return { reachable: watched.filter((ref) => ref.deref()).length, watched: watched.length };",
  );
}
