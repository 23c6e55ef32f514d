"use client";

import { useEffect, useState } from "react";
import { appVersion } from "@/lib/bridge";
import { isMacPlatform } from "@/lib/platform-keys";

/** The frameworks the app is made with, as the About lines name them. */
export const BUILT_WITH = "GTK, WebKitGTK and Next.js";

function Shortcut({ description, keys }: { description: string; keys: string }) {
  return (
    <div className="flex items-center justify-between text-sm">
      <span>{description}</span>
      <kbd className="rounded border bg-muted px-1.5 py-0.5 font-mono text-xs">{keys}</kbd>
    </div>
  );
}

/** The shortcuts with this platform's modifier key, and the version the running app reports. */
export function HelpTab() {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let isMounted = true;
    appVersion().then(
      (answer) => isMounted && setVersion(answer),
      () => undefined,
    );
    return () => {
      isMounted = false;
    };
  }, []);
  const modifier = isMacPlatform(navigator.platform) ? "⌘" : "Ctrl";

  return (
    <div className="space-y-4">
      <div className="space-y-2">
        <h3 className="text-sm font-medium">Keyboard Shortcuts</h3>
        <Shortcut description="Increase font size" keys={`${modifier} +`} />
        <Shortcut description="Decrease font size" keys={`${modifier} -`} />
      </div>
      <div className="space-y-1 border-t pt-3">
        <h3 className="text-sm font-medium">About</h3>
        <p className="text-sm">{version ? `Kestrow v${version}` : "Kestrow"}</p>
        <p className="text-xs text-muted-foreground/70">Built with {BUILT_WITH}</p>
      </div>
    </div>
  );
}
