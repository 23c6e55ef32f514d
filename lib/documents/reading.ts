// Rules shared by the readers of the stored documents.
import { z } from "zod";

/**
 * What a reader made of a stored text: the document, null for one never written (or cleared), and whether it
 * holds all of the text. A reader that has to leave part of the text out says so, so that the stored text is
 * kept before a save replaces it.
 */
export interface DocumentReading<Document> {
  document: Document | null;
  complete: boolean;
}

export const neverWritten = { document: null, complete: true } as const;

/**
 * Parses a stored document, which must be a JSON object: invalid JSON, a top-level null and any other
 * top-level value throw. "" (never written, or cleared) gives null.
 */
export function parseDocument(text: string): Record<string, unknown> | null {
  if (text === "") return null;
  const value: unknown = JSON.parse(text);
  if (!isJsonObject(value)) throw new Error("the stored document is not a JSON object");
  return value;
}

export function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A list key: missing or false-like (null, false, 0, "") gives an empty list; anything else must be a list. */
export function readList(document: Record<string, unknown>, key: string): unknown[] {
  const list = document[key];
  if (!list) return [];
  if (!Array.isArray(list)) throw new Error(`${key} is not a list`);
  return list;
}

/**
 * The entries of a stored list that `entry` accepts, as it gives them back, and whether it accepted them all.
 * An entry without a field the views need, or with a known field of the wrong kind, is left out; the keys an
 * entry schema does not name are kept as stored, and an optional field stored as null is dropped.
 */
export function readEntries<Entry extends object>(list: unknown[], entry: z.ZodType<Entry, z.ZodTypeDef, unknown>) {
  const entries: Entry[] = [];
  for (const stored of list) {
    const read = entry.safeParse(stored);
    if (read.success) entries.push(withoutUndefined(read.data));
  }
  return { entries, complete: entries.length === list.length };
}

/**
 * Reads a document that keeps its entries in a list under `key`: the readable entries, and `build` makes the
 * document of them and of the other keys. Throws on a document that cannot be read at all.
 */
export function readListDocument<Entry extends object, Document>(
  text: string,
  key: string,
  entry: z.ZodType<Entry, z.ZodTypeDef, unknown>,
  build: (entries: Entry[], document: Record<string, unknown>) => Document,
): DocumentReading<Document> {
  const document = parseDocument(text);
  if (document === null) return neverWritten;
  const { entries, complete } = readEntries(readList(document, key), entry);
  return { document: build(entries, document), complete };
}

/** An optional field of an entry: missing or null leaves it out. */
export function optional<T extends z.ZodTypeAny>(schema: T) {
  return schema.nullish().transform((value) => value ?? undefined);
}

/** A field of an entry that takes `fallback` when it is missing or null. */
export function withDefault<T extends z.ZodTypeAny>(schema: T, fallback: z.infer<T>) {
  return schema.nullish().transform((value): z.infer<T> => value ?? fallback);
}

/** An active id: missing or false-like gives null; any other value is kept as stored. */
export function readActiveId(document: Record<string, unknown>, key: string): string | null {
  return (document[key] || null) as string | null;
}

/** Copies a record without its undefined keys, so an optional key without a value stays out of the text. */
export function withoutUndefined<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
