const CARDS = 9;

export function GitLensSkeleton() {
  return (
    <div data-testid="git-lens-skeleton" className="grid grid-cols-3 gap-3 p-4">
      {Array.from({ length: CARDS }, (_, index) => (
        <div key={index} className="flex items-start gap-3 rounded-lg border p-3">
          <div className="size-3 shrink-0 animate-pulse rounded-full bg-accent" />
          <div className="flex flex-1 flex-col gap-2">
            <div className="h-3 w-3/4 animate-pulse rounded bg-accent" />
            <div className="h-3 w-1/2 animate-pulse rounded bg-accent" />
            <div className="flex gap-2">
              <div className="h-2 w-10 animate-pulse rounded bg-accent" />
              <div className="h-2 w-14 animate-pulse rounded bg-accent" />
            </div>
          </div>
        </div>
      ))}
    </div>
  );
}
