import type { ConflictOperation } from "./git";

// What the two sides of a conflicted file hold depends on the operation that stopped: in a merge or a pick
// stage 2 ("ours") is the branch checked out and stage 3 ("theirs") what comes in, but a rebase replays the
// user's own commits onto the upstream, so there stage 2 is the upstream and stage 3 the user's commit.

/** How the resolver names one side: its pane, its buttons, its code lens and its glyph. */
export interface ConflictSideNames {
  /** The pane's heading. */
  pane: string;
  /** The conflict list's button; the lens is "Accept " and this, the editor's button that and " (All)". */
  short: string;
  /** The list button's tooltip. */
  accept: string;
  /** The hover text of the glyph that takes a block of this side. */
  glyph: string;
}

export interface ConflictSides {
  /** Stage 2, shown on the left. */
  ours: ConflictSideNames;
  /** Stage 3, shown on the right. */
  theirs: ConflictSideNames;
}

const mergeSides: ConflictSides = {
  ours: { pane: "Ours (Local Changes)", short: "Ours", accept: "Accept Local (Ours)", glyph: "Accept Local Changes (Ours) (>>)" },
  theirs: {
    pane: "Theirs (Incoming changes)",
    short: "Theirs",
    accept: "Accept Incoming (Theirs)",
    glyph: "Accept Incoming Changes (Theirs) (<<)",
  },
};

const currentBranch: ConflictSideNames = {
  pane: "Ours (Current Branch)",
  short: "Ours",
  accept: "Accept Current Branch (Ours)",
  glyph: "Accept Current Branch (Ours) (>>)",
};

const sidesByOperation: Record<ConflictOperation, ConflictSides> = {
  none: mergeSides,
  merge: mergeSides,
  rebase: {
    ours: {
      pane: "Upstream (Rebasing Onto)",
      short: "Upstream",
      accept: "Accept Upstream (Rebasing Onto)",
      glyph: "Accept Upstream (Rebasing Onto) (>>)",
    },
    theirs: {
      pane: "Yours (Commit Being Rebased)",
      short: "Yours",
      accept: "Accept Yours (Commit Being Rebased)",
      glyph: "Accept Yours (Commit Being Rebased) (<<)",
    },
  },
  "cherry-pick": {
    ours: currentBranch,
    theirs: {
      pane: "Theirs (Picked Commit)",
      short: "Theirs",
      accept: "Accept Picked Commit (Theirs)",
      glyph: "Accept Picked Commit (Theirs) (<<)",
    },
  },
  revert: {
    ours: currentBranch,
    theirs: {
      pane: "Theirs (Without the Reverted Commit)",
      short: "Theirs",
      accept: "Accept Without the Reverted Commit (Theirs)",
      glyph: "Accept Without the Reverted Commit (Theirs) (<<)",
    },
  },
};

/** The names of stage 2 and 3 in the operation in progress; a merge's for conflicts of no known operation. */
export function conflictSides(operation: ConflictOperation): ConflictSides {
  return sidesByOperation[operation];
}
