import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PetSpriteCanvas, spriteCell } from "@/components/pet/pet-sprite-canvas";
import { petCatalog } from "@/lib/pets/catalog";

// Records what the component draws; jsdom has no canvas of its own.
const drawn: unknown[][] = [];
const context = {
  setTransform: vi.fn(),
  clearRect: vi.fn(),
  drawImage: (...args: unknown[]) => void drawn.push(args.slice(1)),
  imageSmoothingEnabled: true,
};

class LoadedImage {
  decoding = "";
  src = "";
  complete = true;
  naturalWidth = 1536;
  addEventListener() {}
  removeEventListener() {}
}

beforeEach(() => {
  drawn.length = 0;
  vi.stubGlobal("Image", LoadedImage);
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(context as unknown as CanvasRenderingContext2D);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("PetSpriteCanvas", () => {
  it.each([
    ["idle", 0, 0, 0],
    ["waving", 9, 192, 624],
    ["review", 7, 192, 1664],
    ["running", 2, 384, 1456],
  ] as const)("draws %s frame %i from the cell at %i, %i", (state, frame, x, y) => {
    expect(spriteCell(state, frame)).toEqual({ x, y });
  });

  it.each([
    [1, 86, 94],
    [1.25, 86, 94],
    [1.5, 172, 188],
  ])("at a pixel ratio of %s keeps a backing store of %i x %i", (ratio, width, height) => {
    vi.stubGlobal("devicePixelRatio", ratio);
    const { container } = render(
      <PetSpriteCanvas manifest={petCatalog[0]} animationState="waving" frameIndex={1} scale={0.45} />,
    );
    const canvas = container.querySelector("canvas")!;
    expect([canvas.width, canvas.height]).toEqual([width, height]);
    expect([canvas.style.width, canvas.style.height]).toEqual(["86px", "94px"]);
    expect(context.imageSmoothingEnabled).toBe(false);
    expect(drawn.at(-1)).toEqual([192, 624, 192, 208, 0, 0, 86, 94]);
  });
});
