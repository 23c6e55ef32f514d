"use client";

import type { DocumentName } from "@/lib/commands";
import { toneChip } from "@/lib/theme/tones";
import { useUnreadableDocuments, type UnreadableDocument } from "@/stores/unreadable-documents";
import { DismissButton } from "./dismiss-button";

// What the user is told of each document: when nothing of it could be read, and when part of it could not (the
// settings are read whole or not at all).
const lost: Record<DocumentName, { whole: string; part?: string }> = {
  workspaces: {
    whole: "Your saved workspaces could not be read, so none are shown.",
    part: "Some of your saved workspaces could not be read and are left out.",
  },
  terminals: {
    whole: "Your saved terminal sessions could not be read, so none are shown.",
    part: "Some of your saved terminal sessions could not be read and are left out.",
  },
  history: {
    whole: "Your command history could not be read, so it starts empty.",
    part: "Some entries of your command history could not be read and are left out.",
  },
  settings: { whole: "Your saved settings could not be read, so the defaults are in use." },
  activity: {
    whole: "Your AI activity feed could not be read, so it starts empty.",
    part: "Some items of your AI activity feed could not be read and are left out.",
  },
};

function NoticeLine({ document }: { document: UnreadableDocument }) {
  const { whole, part } = lost[document.name];
  return (
    <li>
      {document.whole ? whole : (part ?? whole)}{" "}
      {document.keptAt === null ? (
        "It could not be copied aside and was left as it is."
      ) : (
        <>
          The whole file was kept as <span className="font-mono break-all">{document.keptAt}</span>
        </>
      )}
    </li>
  );
}

/** Tells the user, once, of the stored documents the page could not read at start-up. */
export function UnreadableDocumentsNotice() {
  const documents = useUnreadableDocuments((state) => state.documents);
  const dismiss = useUnreadableDocuments((state) => state.dismiss);
  if (documents.length === 0) return null;
  return (
    <div role="alert" className={`flex items-start gap-3 border-b px-4 py-2 text-xs ${toneChip.amber}`}>
      <ul className="min-w-0 flex-1 space-y-1">
        {documents.map((document) => (
          <NoticeLine key={document.name} document={document} />
        ))}
      </ul>
      <DismissButton label="Dismiss the notice" onDismiss={dismiss} />
    </div>
  );
}
