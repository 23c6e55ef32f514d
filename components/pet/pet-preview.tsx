"use client";

import { getPetPreviewScale, type PetManifest } from "@/lib/pets/catalog";
import { PetSprite } from "./pet-sprite";

const previewHeight = 64;

/** A still picture of a pet, one cell drawn 64 pixels high. */
export function PetPreview({ manifest }: { manifest: PetManifest }) {
  return (
    <span className="flex h-16 w-full items-center justify-center overflow-hidden rounded bg-card">
      <PetSprite
        manifest={manifest}
        animationState="idle"
        frameIndex={0}
        scale={getPetPreviewScale(previewHeight)}
      />
    </span>
  );
}
