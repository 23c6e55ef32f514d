// Which blocks of a pane's rows are near its visible part: one IntersectionObserver per pane, rooted at the
// pane, tells each watched block when it comes within NEAR_MARGIN of view and when it leaves. Nothing runs
// while the pane is still; a pane that is never scrolled costs one observation per block.

// A pane's own height above and below what it shows, so a block is coloured before it scrolls into view.
export const NEAR_MARGIN = "100% 0px";

export type NearListener = (near: boolean) => void;

export class BlockWatcher {
  private observer: IntersectionObserver | null = null;
  private readonly listeners = new Map<Element, NearListener>();

  /** `root` gives the scrolling pane once it is mounted, which is before any block's effect runs. */
  constructor(private readonly root: () => Element | null) {}

  /**
   * Calls `listener` each time `block` comes near or leaves; returns the call that stops watching. Where the
   * engine has no IntersectionObserver, every block counts as near.
   */
  watch(block: Element, listener: NearListener): () => void {
    if (typeof IntersectionObserver === "undefined") {
      listener(true);
      return () => {};
    }
    this.observer ??= new IntersectionObserver(
      (entries) => {
        for (const entry of entries) this.listeners.get(entry.target)?.(entry.isIntersecting);
      },
      { root: this.root(), rootMargin: NEAR_MARGIN },
    );
    this.listeners.set(block, listener);
    this.observer.observe(block);
    return () => {
      this.listeners.delete(block);
      this.observer?.unobserve(block);
    };
  }

  /** Stops watching every block; a later `watch` starts a new observer. */
  disconnect(): void {
    this.observer?.disconnect();
    this.observer = null;
    this.listeners.clear();
  }
}
