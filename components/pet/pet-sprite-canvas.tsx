"use client";

import { useEffect, useRef, useState } from "react";
import { cn } from "@/lib/cn";
import {
  getPetContentSize,
  getPetFrameCount,
  petAnimationRows,
  spriteSheetLayout,
  type PetAnimationState,
  type PetManifest,
} from "@/lib/pets/catalog";

interface PetSpriteCanvasProps {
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

/** Backing-store pixels per CSS pixel: the device ratio to the nearest whole number, at least 1. */
export function backingRatio(devicePixelRatio: number | undefined): number {
  return Math.max(1, Math.round(devicePixelRatio || 1));
}

/** One frame of a pet's sprite sheet, drawn without smoothing so the pixel art stays crisp. */
export function PetSpriteCanvas({ manifest, animationState, frameIndex, scale, className }: PetSpriteCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [sheet, setSheet] = useState<HTMLImageElement | null>(null);
  const drawn = useRef({ width: 0, height: 0, ratio: 0 });
  const { width, height } = getPetContentSize(scale);

  useEffect(() => {
    setSheet(null);
    const image = new Image();
    image.decoding = "async";
    let current = true;
    const take = () => {
      if (current) setSheet(image);
    };
    image.addEventListener("load", take);
    image.src = manifest.spritesheetUrl;
    if (image.complete && image.naturalWidth > 0) take();
    return () => {
      current = false;
      image.removeEventListener("load", take);
    };
  }, [manifest.spritesheetUrl]);

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context || !sheet) return;
    const ratio = backingRatio(window.devicePixelRatio);
    const last = drawn.current;
    if (last.width !== width || last.height !== height || last.ratio !== ratio) {
      canvas.width = width * ratio;
      canvas.height = height * ratio;
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
      drawn.current = { width, height, ratio };
    }
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, width, height);
    const cell = spriteCell(animationState, frameIndex);
    context.drawImage(
      sheet,
      cell.x,
      cell.y,
      spriteSheetLayout.cellWidth,
      spriteSheetLayout.cellHeight,
      0,
      0,
      width,
      height,
    );
  }, [sheet, animationState, frameIndex, width, height]);

  return (
    <canvas
      ref={canvasRef}
      className={cn("block shrink-0", className)}
      style={{ width, height, imageRendering: "pixelated" }}
    />
  );
}
