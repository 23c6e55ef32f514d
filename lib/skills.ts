import { z } from "zod";
import { isDesktop } from "./bridge";
import { invokeCommand } from "./commands";

// The built-in skills and a project's copies of them, as the backend answers.

export const SkillInfoSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string(),
});
export type SkillInfo = z.infer<typeof SkillInfoSchema>;

export const ProjectSkillStateSchema = z.object({
  rootPath: z.string(),
  installedSkillIds: z.array(z.string()),
});
export type ProjectSkillState = z.infer<typeof ProjectSkillStateSchema>;

export const SkillInstallResultSchema = z.object({
  skillId: z.string(),
  installed: z.boolean(),
  installedSkillIds: z.array(z.string()),
});
export type SkillInstallResult = z.infer<typeof SkillInstallResultSchema>;

export const desktopOnlyText = "Skill management is available in the desktop app only.";

/** Outside the desktop app the catalogue is empty. */
export async function getSkillsCatalog(): Promise<SkillInfo[]> {
  if (isDesktop()) return invokeCommand("skills_catalog", {}, z.array(SkillInfoSchema));
  return [];
}

/** Outside the desktop app a project has no skills. */
export async function getProjectSkillState(rootPath: string): Promise<ProjectSkillState> {
  if (isDesktop()) return invokeCommand("project_skill_state", { rootPath }, ProjectSkillStateSchema);
  return { rootPath, installedSkillIds: [] };
}

/** Outside the desktop app nothing can be copied, and the call fails with an error saying so. */
export async function installProjectSkill(rootPath: string, skillId: string): Promise<SkillInstallResult> {
  if (isDesktop()) return invokeCommand("install_project_skill", { rootPath, skillId }, SkillInstallResultSchema);
  throw new Error(desktopOnlyText);
}

/**
 * The skills a search shows, in catalogue order: every one for a query of white space alone, otherwise those
 * whose id, name or description holds the trimmed query, ignoring case.
 */
export function filterSkills(skills: SkillInfo[], query: string): SkillInfo[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return skills;
  return skills.filter((skill) =>
    [skill.id, skill.name, skill.description].some((text) => text.toLowerCase().includes(needle)),
  );
}
