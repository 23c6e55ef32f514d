"use client";

// The header's activity button and popover. Draws nothing until the activity feed lands.
export function ActivityFeed() {
  return null;
}
