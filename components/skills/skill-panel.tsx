"use client";

// The header's skill-management button and modal. Draws nothing until the skills panel lands.
export function SkillPanel() {
  return null;
}
