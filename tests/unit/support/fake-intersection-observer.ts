import { vi } from "vitest";

/**
 * An IntersectionObserver that reports only when told, keeping what the page asked of it: the targets each
 * observer watches, its root and its margin. Install it with `installFakeIntersectionObserver`.
 */
export class FakeIntersectionObserver {
  static readonly observers = new Set<FakeIntersectionObserver>();
  readonly root: Element | Document | null;
  readonly rootMargin: string;
  readonly thresholds = [0];
  readonly targets = new Set<Element>();

  constructor(
    private readonly callback: IntersectionObserverCallback,
    options: IntersectionObserverInit = {},
  ) {
    this.root = options.root ?? null;
    this.rootMargin = options.rootMargin ?? "0px";
  }

  observe(target: Element) {
    this.targets.add(target);
    FakeIntersectionObserver.observers.add(this);
  }

  unobserve(target: Element) {
    this.targets.delete(target);
    if (this.targets.size === 0) FakeIntersectionObserver.observers.delete(this);
  }

  disconnect() {
    this.targets.clear();
    FakeIntersectionObserver.observers.delete(this);
  }

  takeRecords(): IntersectionObserverEntry[] {
    return [];
  }

  /** Tells the observer that `target` now intersects its root, or no longer does. */
  report(target: Element, isIntersecting: boolean) {
    if (!this.targets.has(target)) throw new Error("the target is not observed");
    const entry = { target, isIntersecting, intersectionRatio: isIntersecting ? 1 : 0 } as IntersectionObserverEntry;
    this.callback([entry], this as unknown as IntersectionObserver);
  }

  /** The observer that watches `target`. */
  static of(target: Element): FakeIntersectionObserver {
    const observer = [...FakeIntersectionObserver.observers].find((candidate) => candidate.targets.has(target));
    if (!observer) throw new Error("no observer watches the target");
    return observer;
  }

  /** How many targets all observers watch together. */
  static observedCount(): number {
    let count = 0;
    for (const observer of FakeIntersectionObserver.observers) count += observer.targets.size;
    return count;
  }
}

export function installFakeIntersectionObserver(): void {
  FakeIntersectionObserver.observers.clear();
  vi.stubGlobal("IntersectionObserver", FakeIntersectionObserver);
}
