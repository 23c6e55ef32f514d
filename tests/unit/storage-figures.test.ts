import { expect, it } from "vitest";
import {
  storageBarColour,
  storageBarWidth,
  storageFigure,
  storageFill,
} from "@/components/settings/storage-figures";

it.each([
  [0, "~0 KB", 0, "bg-blue-500", 4],
  [0.004, "~0 KB", 0.04, "bg-blue-500", 4],
  [0.01, "0.01 KB", 0.1, "bg-blue-500", 4],
  [3.47, "3.47 KB", 34.7, "bg-blue-500", 34.7],
  [5, "5.00 KB", 50, "bg-blue-500", 50],
  [6, "6.00 KB", 60, "bg-yellow-500", 60],
  [8, "8.00 KB", 80, "bg-yellow-500", 80],
  [8.5, "8.50 KB", 85, "bg-red-500", 85],
  [12.5, "12.50 KB", 100, "bg-red-500", 100],
])("%f KiB shows %j, fills %f %% in %s, drawn %f %% wide", (kib, figure, fill, colour, width) => {
  expect(storageFigure(kib)).toBe(figure);
  expect(storageFill(kib)).toBeCloseTo(fill, 10);
  expect(storageBarColour(storageFill(kib))).toBe(colour);
  expect(storageBarWidth(storageFill(kib))).toBeCloseTo(width, 10);
});
