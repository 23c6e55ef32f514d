import { countText } from "@/lib/count-text";
import type { PromptRoleFilter, PromptTemplate } from "./prompt-templates";

/** The templates of the role whose label, description or text holds the query, in table order; blanks are no query. */
export function filterPrompts(
  templates: readonly PromptTemplate[],
  query: string,
  role: PromptRoleFilter,
): PromptTemplate[] {
  const needle = query.trim().toLowerCase();
  return templates.filter(
    (template) =>
      (role === "all" || template.role === role) &&
      (needle === "" ||
        [template.label, template.description, template.prompt].some((text) => text.toLowerCase().includes(needle))),
  );
}

/** "28 prompts", "1 prompt". */
export function promptCountText(count: number): string {
  return countText(count, "prompt");
}
