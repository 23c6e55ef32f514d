"use client";

export interface OpenSpecDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

// Installs the OpenSpec tool. Draws nothing until the OpenSpec dialog lands.
export function OpenSpecDialog(_props: OpenSpecDialogProps) {
  return null;
}
