"use client";

export interface GitLensPanelProps {
  isOpen: boolean;
  onClose: () => void;
}

// The Git Lens panel. Draws nothing until the Git Lens panel lands.
export function GitLensPanel(_props: GitLensPanelProps) {
  return null;
}
