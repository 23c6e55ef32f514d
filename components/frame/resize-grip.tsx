// Three rows of three dots inside a panel's drag handle.
export function ResizeGrip() {
  return (
    <div className="flex w-2 items-center justify-center" aria-hidden="true">
      <div className="grid grid-cols-3 gap-0.5">
        {Array.from({ length: 9 }, (_, index) => (
          <span key={index} className="size-0.5 rounded-full bg-neutral-500" />
        ))}
      </div>
    </div>
  );
}
