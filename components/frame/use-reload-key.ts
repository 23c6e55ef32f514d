"use client";

import { useEffect } from "react";
import { isMacPlatform } from "@/lib/platform-keys";
import { reloadPage } from "@/lib/reload-page";

type KeyPress = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">;

/** Command+R on a Mac, Control+R elsewhere. Only a lower-case "r" counts, so Shift+R reloads nothing. */
export function isReloadKey(event: KeyPress, platform: string): boolean {
  return event.key === "r" && (isMacPlatform(platform) ? event.metaKey : event.ctrlKey);
}

/** Reloads the page on the reload key pressed anywhere in the window. */
export function useReloadKey(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isReloadKey(event, navigator.platform)) return;
      event.preventDefault();
      reloadPage();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
