// The first frame in which the header's controls answer. The header marks it on the page's performance timeline
// (the shell waits for that mark before it loads the hidden pet page, and the start-up benchmark reads it); code
// that the first frame does not need waits for it here before it is fetched.
let shown: () => void = () => undefined;
const firstFrame = new Promise<void>((resolve) => {
  shown = resolve;
});

export function markFirstFrame(): void {
  performance.mark("header-interactive");
  shown();
}

export function afterFirstFrame(): Promise<void> {
  return firstFrame;
}
