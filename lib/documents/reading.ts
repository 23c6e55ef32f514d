// Rules shared by the readers of the stored documents.

/** Parses a stored document; "" (never written, or cleared) gives null. Invalid JSON and a top-level null throw. */
export function parseDocument(text: string): unknown {
  if (text === "") return null;
  const value: unknown = JSON.parse(text);
  if (value === null) throw new Error("the stored document is null");
  return value;
}

export function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A key of the top-level value; a value that is not an object has none. */
export function field(value: unknown, key: string): unknown {
  return typeof value === "object" && value !== null ? (value as Record<string, unknown>)[key] : undefined;
}

/** A list key: missing or false-like (null, false, 0, "") gives an empty list; anything else must be a list. */
export function readList<T>(value: unknown, key: string): T[] {
  const list = field(value, key);
  if (!list) return [];
  if (!Array.isArray(list)) throw new Error(`${key} is not a list`);
  return list as T[];
}

/** An active id: missing or false-like gives null; any other value is kept as stored. */
export function readActiveId(value: unknown, key: string): string | null {
  return (field(value, key) || null) as string | null;
}

/** Copies a record without its undefined keys, so an optional key without a value stays out of the text. */
export function withoutUndefined<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
