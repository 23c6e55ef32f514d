// Pulsing outlines that hold the workspace sidebar's place while its code or its data arrives.

const bar = "animate-pulse rounded bg-accent";

export function WorkspaceListSkeleton() {
  return (
    <div aria-hidden="true">
      {Array.from({ length: 4 }, (_, index) => (
        <div key={index} className="flex h-10 items-center gap-2 px-3">
          <span className={`size-2 shrink-0 rounded-full ${bar}`} />
          <span className={`h-3 flex-1 ${bar}`} />
          <span className={`h-3 w-10 shrink-0 ${bar}`} />
        </div>
      ))}
    </div>
  );
}

const sourceBarWidths = [112, 144, 96, 128, 80, 160, 96, 112];

export function SourceTreeSkeleton() {
  return (
    <div aria-hidden="true">
      {sourceBarWidths.map((width, index) => (
        <div key={index} className="flex h-7 items-center gap-2 px-3" style={{ paddingLeft: 12 + (index % 3) * 12 }}>
          <span className={`size-3 shrink-0 ${bar}`} />
          <span className={`h-3 ${bar}`} style={{ width }} />
        </div>
      ))}
    </div>
  );
}

export function SidebarSkeleton() {
  return (
    <div className="flex h-full flex-col border-r">
      <div className="flex min-h-[120px] shrink-0 basis-[42%] flex-col overflow-hidden">
        <div className="flex h-9 items-center justify-between px-3">
          <span className={`h-3 w-24 ${bar}`} />
          <span className={`size-4 ${bar}`} />
        </div>
        <WorkspaceListSkeleton />
      </div>
      <div className="h-2 shrink-0 border-y" />
      <div className="flex min-h-[120px] flex-1 flex-col overflow-hidden">
        <div className="flex h-9 items-center gap-2 px-3">
          <span className={`h-3 w-14 ${bar}`} />
          <span className={`h-3 w-20 ${bar}`} />
        </div>
        <SourceTreeSkeleton />
      </div>
    </div>
  );
}
