"use client";

import type { CSSProperties } from "react";
import { cn } from "@/lib/cn";
import {
  getPetContentSize,
  getPetFrameCount,
  petAnimationRows,
  spriteSheetLayout,
  type PetAnimationState,
  type PetManifest,
} from "@/lib/pets/catalog";

interface PetSpriteProps {
  manifest: PetManifest;
  animationState: PetAnimationState;
  frameIndex: number;
  scale: number;
  className?: string;
}

/** The sheet cell a frame is drawn from, in sheet pixels. */
export function spriteCell(state: PetAnimationState, frameIndex: number): { x: number; y: number } {
  const column = frameIndex % getPetFrameCount(state);
  return { x: column * spriteSheetLayout.cellWidth, y: petAnimationRows[state] * spriteSheetLayout.cellHeight };
}

/**
 * The sheet laid under a box of `width` x `height`: scaled so that one cell fills the box, and moved so that
 * the frame's cell lies on it. The scale per axis is the box's over the cell's, so the cells stay whole pixels.
 */
export function spriteBackground(
  state: PetAnimationState,
  frameIndex: number,
  width: number,
  height: number,
): { size: string; position: string } {
  const { columns, rows, cellWidth, cellHeight } = spriteSheetLayout;
  const cell = spriteCell(state, frameIndex);
  const x = (cell.x / cellWidth) * width;
  const y = (cell.y / cellHeight) * height;
  return { size: `${columns * width}px ${rows * height}px`, position: `${-x}px ${-y}px` };
}

/**
 * One frame of a pet's sprite sheet, as the sheet behind a box of one cell, scaled without smoothing so the
 * pixel art stays crisp. A new frame changes only where the sheet lies: the view repaints the pet's box and
 * nothing else. (Drawing each frame into a 2D canvas instead costs several times as much while the pet idles:
 * every canvas draw keeps WebKit's 60 Hz display timer running in both processes.) A sheet still loading
 * shows nothing.
 */
export function PetSprite({ manifest, animationState, frameIndex, scale, className }: PetSpriteProps) {
  const { width, height } = getPetContentSize(scale);
  const background = spriteBackground(animationState, frameIndex, width, height);
  const style: CSSProperties = {
    width,
    height,
    backgroundImage: `url("${manifest.spritesheetUrl}")`,
    backgroundRepeat: "no-repeat",
    backgroundSize: background.size,
    backgroundPosition: background.position,
    imageRendering: "pixelated",
  };
  return <span aria-hidden className={cn("block shrink-0", className)} style={style} />;
}
