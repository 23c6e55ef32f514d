import { z } from "zod";

// A slice of entries that the schema checks within a few milliseconds, even on a loaded machine.
const SLICE_LENGTH = 1000;

// Lets the browser draw a frame and handle input before the next slice.
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Checks a list answered by the backend with `itemSchema`, a slice at a time with a task between slices, so a
 * list of tens of thousands of entries never holds the window longer than one slice. Resolves with the
 * checked entries (unknown keys dropped); rejects with the schema's error for the first slice that does not
 * match, its paths beginning with `at` (where the list sits in the answer) and the entry's place in the list.
 */
export async function parseListInSlices<S extends z.ZodTypeAny>(
  items: unknown,
  itemSchema: S,
  at: (string | number)[] = [],
): Promise<z.infer<S>[]> {
  const list = z.array(z.unknown()).parse(items, { path: at });
  const sliceSchema = z.array(itemSchema);
  const parsed: z.infer<S>[] = [];
  for (let start = 0; start < list.length; start += SLICE_LENGTH) {
    if (start > 0) await nextTask();
    const slice = sliceSchema.safeParse(list.slice(start, start + SLICE_LENGTH));
    if (!slice.success) {
      throw new z.ZodError(
        slice.error.issues.map((issue) => ({ ...issue, path: [...at, start + Number(issue.path[0]), ...issue.path.slice(1)] })),
      );
    }
    parsed.push(...slice.data);
  }
  return parsed;
}
