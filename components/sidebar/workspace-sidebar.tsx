"use client";

export interface WorkspaceSidebarProps {
  /** False while the user has hidden the sidebar: it stays mounted and pauses its background work. */
  enabled?: boolean;
}

// The workspace list and source tree. Draws nothing until the workspace sidebar lands.
export function WorkspaceSidebar(_props: WorkspaceSidebarProps) {
  return null;
}
