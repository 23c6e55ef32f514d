"use client";

import { Ellipsis, ExternalLink, GitBranch, GitFork, GitMerge, LoaderCircle } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { VirtualRowList } from "@/components/frame/virtual-row-list";
import type { BranchInfo, WorktreeInfo } from "@/lib/git";
import { toneChip, toneText } from "@/lib/theme/tones";
import { GitLensEmptyState } from "./git-lens-empty-state";
import { branchCards, type BranchCard } from "./git-lens-model";

export interface BranchActions {
  /** Merges `from` into `to`. */
  onMerge: (from: string, to: string) => void;
  /** Rebases `branch` onto `upstream`. */
  onRebase: (upstream: string, branch: string) => void;
  onUse: (card: BranchCard) => void;
}

interface WorktreesViewProps extends BranchActions {
  branches: BranchInfo[];
  worktrees: WorktreeInfo[];
  openingBranch: string | null;
  currentBranch: string;
  mergingBranch: string | null;
  rebasingBranch: string | null;
}

function Badge({ className, children }: { className: string; children: string }) {
  return <span className={`rounded border px-1.5 text-[10px] ${className}`}>{children}</span>;
}

function MenuEntry({ icon, label, onClick }: { icon: ReactNode; label: string; onClick: () => void }) {
  return (
    <button type="button" role="menuitem" onClick={onClick} className="flex w-full items-center gap-2 px-3 py-2 text-left text-xs hover:bg-accent">
      {icon}
      {label}
    </button>
  );
}

interface BranchActionsButtonProps {
  card: BranchCard;
  current: string;
  actions: BranchActions;
  isDisabled: boolean;
  isActing: boolean;
}

/** The "Branch actions" button and its menu; a click anywhere outside the two closes the menu. */
function BranchActionsButton({ card, current, actions, isDisabled, isActing }: BranchActionsButtonProps) {
  const [isOpen, setOpen] = useState(false);
  const area = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!isOpen) return;
    const closeOutside = (event: MouseEvent) => {
      if (!area.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", closeOutside);
    return () => document.removeEventListener("mousedown", closeOutside);
  }, [isOpen]);
  const name = card.branch.name;
  const run = (action: () => void) => () => {
    setOpen(false);
    action();
  };
  return (
    <div ref={area} className="relative ml-auto">
      <button
        type="button"
        title="Branch actions"
        aria-label="Branch actions"
        disabled={isDisabled}
        onClick={() => setOpen((open) => !open)}
        className="rounded border p-1 hover:bg-accent disabled:opacity-50"
      >
        {isActing ? <LoaderCircle size={12} className="animate-spin" /> : <Ellipsis size={12} />}
      </button>
      {isOpen && (
        <div role="menu" className="absolute right-0 top-full z-10 mt-1 min-w-60 rounded-md border bg-popover py-1 shadow-lg">
          <MenuEntry
            icon={<GitMerge size={14} className={toneText.emerald} />}
            label={`Merge '${name}' into '${current}'`}
            onClick={run(() => actions.onMerge(name, current))}
          />
          {!card.branch.isRemote && (
            <>
              <MenuEntry
                icon={<GitMerge size={14} className={`rotate-180 ${toneText.sky}`} />}
                label={`Merge '${current}' into '${name}'`}
                onClick={run(() => actions.onMerge(current, name))}
              />
              <MenuEntry
                icon={<GitBranch size={14} className={toneText.amber} />}
                label={`Rebase '${current}' onto '${name}'`}
                onClick={run(() => actions.onRebase(name, current))}
              />
            </>
          )}
        </div>
      )}
    </div>
  );
}

// Every card is this high and the cards stand two to a row, so the tab mounts only the rows in view of the
// thousands of branches a repository can have.
const CARD_HEIGHT = 128;
const ROW_GAP = 12;

function pairsOf<Item>(items: readonly Item[]): Item[][] {
  return Array.from({ length: Math.ceil(items.length / 2) }, (_, index) => items.slice(2 * index, 2 * index + 2));
}

export function WorktreesView(props: WorktreesViewProps) {
  const { branches, worktrees, currentBranch } = props;
  const rows = useMemo(() => pairsOf(branchCards(branches, worktrees, currentBranch)), [branches, worktrees, currentBranch]);
  if (rows.length === 0) return <GitLensEmptyState title="No branches" message="This repository has no branches to open." />;
  const isBusy = props.openingBranch !== null || props.mergingBranch !== null || props.rebasingBranch !== null;

  const renderCard = (card: BranchCard) => {
    const { branch, worktree } = card;
    const isActing = props.mergingBranch === branch.name || props.rebasingBranch === branch.name;
    return (
      <div
        key={branch.fullName}
        data-testid="branch-card"
        style={{ height: CARD_HEIGHT }}
        className="flex flex-col gap-2 rounded-lg border p-3 text-xs"
      >
        <div className="flex items-center gap-2">
          <GitFork size={14} className="shrink-0 text-muted-foreground" />
          <span className="min-w-0 truncate font-bold">{card.title}</span>
          {branch.isCurrent && <Badge className={toneChip.green}>current</Badge>}
          {worktree && <Badge className={toneChip.sky}>worktree</Badge>}
          {branch.isRemote && <Badge className={toneChip.orange}>remote</Badge>}
        </div>
        <div className="truncate text-muted-foreground">{worktree?.path ?? "Worktree will be created when opened"}</div>
        <div className="self-start rounded border px-1.5 font-mono">{branch.head}</div>
        <div className="flex items-center gap-2">
          <button
            type="button"
            disabled={isBusy}
            onClick={() => props.onUse(card)}
            className="flex items-center gap-1 rounded border px-2 py-1 hover:bg-accent disabled:opacity-50"
          >
            {props.openingBranch === branch.name ? <LoaderCircle size={12} className="animate-spin" /> : <ExternalLink size={12} />}
            {worktree ? "Use in terminal" : "Create and use"}
          </button>
          {!branch.isCurrent && props.currentBranch !== "" && (
            <BranchActionsButton
              card={card}
              current={props.currentBranch}
              actions={props}
              isDisabled={isBusy}
              isActing={isActing}
            />
          )}
        </div>
      </div>
    );
  };

  // The padding around the cards lies outside the scrolling list, so every row has the same height.
  return (
    <div className="h-full py-2.5">
      <VirtualRowList
        items={rows}
        rowHeight={CARD_HEIGHT + ROW_GAP}
        keyOf={(pair) => pair[0].branch.fullName}
        renderRow={(pair) => (
          <div className="grid grid-cols-2 gap-3 px-4" style={{ paddingTop: ROW_GAP / 2 }}>
            {pair.map(renderCard)}
          </div>
        )}
      />
    </div>
  );
}
