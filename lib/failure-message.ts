/**
 * The text a screen shows in place of content that failed to load: the failure's own message when it is an
 * error object that has one (a result that failed its schema, say), otherwise the screen's fixed text. A
 * backend refusal arrives as a plain string and so shows the fixed text.
 */
export function failureMessage(failure: unknown, fixedText: string): string {
  return failure instanceof Error && failure.message !== "" ? failure.message : fixedText;
}

/**
 * The text of any thrown value: an error object's message, otherwise the value as text. A backend refusal
 * arrives as its plain string and is used unchanged.
 */
export function errorMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
