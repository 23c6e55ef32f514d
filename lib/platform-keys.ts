/** Whether the browser names a Mac as its platform, where Command stands in shortcuts for Control. */
export function isMacPlatform(platform: string): boolean {
  return platform.toUpperCase().includes("MAC");
}
