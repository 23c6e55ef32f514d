import { VirtualRowList } from "@/components/frame/virtual-row-list";
import type { CommitInfo } from "@/lib/git";
import { CommitRow } from "./commit-row";
import { GitLensEmptyState } from "./git-lens-empty-state";

const ROW_HEIGHT = 42;

interface HistoryViewProps {
  commits: CommitInfo[];
  onCherryPick: (commit: CommitInfo) => void;
}

export function HistoryView({ commits, onCherryPick }: HistoryViewProps) {
  if (commits.length === 0) return <GitLensEmptyState title="No commits" message="No commits match the current filter." />;
  return (
    <VirtualRowList
      items={commits}
      rowHeight={ROW_HEIGHT}
      keyOf={(commit) => commit.hash}
      renderRow={(commit) => <CommitRow commit={commit} rowHeight={ROW_HEIGHT} onCherryPick={onCherryPick} />}
    />
  );
}
