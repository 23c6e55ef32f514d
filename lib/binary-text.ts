// git's test for a binary file, for a text the backend read for preview as it is: a NUL among its first
// 8,000 characters (git counts bytes; a text decoded with replacements is near enough).
const PROBE_LENGTH = 8000;

export function looksBinary(text: string): boolean {
  return text.slice(0, PROBE_LENGTH).includes("\0");
}
