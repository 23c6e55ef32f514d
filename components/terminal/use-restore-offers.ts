import { useCallback, useRef, useState } from "react";
import type { SessionView } from "@/hooks/use-sessions";

/**
 * Which sessions offer the Restore button: only those the terminals document brought with their text when the
 * grid first rendered (a session made later, by anyone, has nothing of an earlier life to restore), until the
 * user types into one or restores it. The dismissed set is read by the terminals at once, not only on render.
 */
export function useRestoreOffers(sessions: readonly SessionView[]) {
  const [loadedWithText] = useState(
    () => new Set(sessions.filter((session) => session.hasScrollback).map((session) => session.id)),
  );
  const [restoreDismissedSessionIds, setRestoreDismissedSessionIds] = useState<ReadonlySet<string>>(new Set());
  const dismissedNow = useRef(restoreDismissedSessionIds);

  const isRestoreOffered = useCallback(
    (sessionId: string) => loadedWithText.has(sessionId) && !dismissedNow.current.has(sessionId),
    [loadedWithText],
  );

  const dismissRestore = useCallback(
    (sessionId: string) => {
      if (!isRestoreOffered(sessionId)) return;
      dismissedNow.current = new Set(dismissedNow.current).add(sessionId);
      setRestoreDismissedSessionIds(dismissedNow.current);
    },
    [isRestoreOffered],
  );

  return { isRestoreOffered, dismissRestore };
}
