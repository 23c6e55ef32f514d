// Where the pet window goes on the desktop: where the user left it, unless that is no longer on any monitor
// (a monitor was unplugged or the resolution changed), in which case it moves onto the nearest one.

import type { Monitor, PhysicalPosition, PhysicalSize } from "@/lib/bridge";

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

function workArea(monitor: Monitor): Rect {
  return { ...monitor.workArea.position, ...monitor.workArea.size };
}

function overlap(a: Rect, b: Rect): number {
  const width = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const height = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

function contains(outer: Rect, inner: Rect): boolean {
  return (
    inner.x >= outer.x &&
    inner.y >= outer.y &&
    inner.x + inner.width <= outer.x + outer.width &&
    inner.y + inner.height <= outer.y + outer.height
  );
}

// How far the window's centre lies outside the area (0 inside it).
function distance(area: Rect, window: Rect): number {
  const cx = window.x + window.width / 2;
  const cy = window.y + window.height / 2;
  const dx = Math.max(area.x - cx, 0, cx - (area.x + area.width));
  const dy = Math.max(area.y - cy, 0, cy - (area.y + area.height));
  return Math.hypot(dx, dy);
}

function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(value, Math.max(low, high)));
}

/**
 * The position for a window of `size` stored at `position` (all physical pixels): kept when the window fits
 * inside a monitor's work area; otherwise moved into the work area it overlaps most, or else the nearest.
 * Without monitors the stored position stands.
 */
export function placePetWindow(position: PhysicalPosition, size: PhysicalSize, monitors: Monitor[]): PhysicalPosition {
  const window = { ...position, ...size };
  const areas = monitors.map(workArea);
  if (areas.length === 0 || areas.some((area) => contains(area, window))) return position;
  const byOverlap = areas.map((area) => overlap(area, window));
  const most = Math.max(...byOverlap);
  const target =
    most > 0
      ? areas[byOverlap.indexOf(most)]
      : areas.reduce((best, area) => (distance(area, window) < distance(best, window) ? area : best));
  return {
    x: clamp(position.x, target.x, target.x + target.width - size.width),
    y: clamp(position.y, target.y, target.y + target.height - size.height),
  };
}
