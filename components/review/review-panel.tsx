"use client";

export interface ReviewPanelProps {
  isOpen: boolean;
  onOpenChange: (open: boolean) => void;
}

// The review drawer over the right edge of the main page's body. Draws nothing until the review drawer lands.
export function ReviewPanel(_props: ReviewPanelProps) {
  return null;
}
