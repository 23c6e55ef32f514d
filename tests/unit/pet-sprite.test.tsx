import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { PetSprite, spriteBackground, spriteCell } from "@/components/pet/pet-sprite";
import { petCatalog } from "@/lib/pets/catalog";

afterEach(cleanup);

describe("PetSprite", () => {
  it.each([
    ["idle", 0, 0, 0],
    ["waving", 9, 192, 624],
    ["review", 7, 192, 1664],
    ["running", 2, 384, 1456],
  ] as const)("draws %s frame %i from the cell at %i, %i", (state, frame, x, y) => {
    expect(spriteCell(state, frame)).toEqual({ x, y });
  });

  it.each([
    ["idle", 0, 86, 94, "688px 846px", "0px 0px"],
    ["waving", 1, 86, 94, "688px 846px", "-86px -282px"],
    ["failed", 7, 192, 208, "1536px 1872px", "-1344px -1040px"],
    ["review", 8, 59, 64, "472px 576px", "-118px -512px"],
  ] as const)("lays the sheet for %s frame %i under a %i x %i box", (state, frame, width, height, size, position) => {
    expect(spriteBackground(state, frame, width, height)).toEqual({ size, position });
  });

  it("is a box of the content size showing the frame's cell of the pet's sheet, unsmoothed", () => {
    const { container, rerender } = render(
      <PetSprite manifest={petCatalog[1]} animationState="waving" frameIndex={1} scale={0.45} />,
    );
    const sprite = container.firstElementChild as HTMLElement;
    expect(sprite.style.width).toBe("86px");
    expect(sprite.style.height).toBe("94px");
    expect(sprite.style.backgroundImage).toBe(`url("/pets/${petCatalog[1].id}/spritesheet.webp")`);
    expect(sprite.style.backgroundRepeat).toBe("no-repeat");
    expect(sprite.style.backgroundSize).toBe("688px 846px");
    expect(sprite.style.backgroundPosition).toBe("-86px -282px");
    expect(sprite.style.imageRendering).toBe("pixelated");

    rerender(<PetSprite manifest={petCatalog[1]} animationState="waving" frameIndex={2} scale={1} />);
    expect(sprite.style.width).toBe("192px");
    expect(sprite.style.backgroundPosition).toBe("-384px -624px");
  });
});
