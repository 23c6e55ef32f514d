import { z } from "zod";

/**
 * What both workspace dialogs validate: a workspace without its id and time stamps. Only the name is a field
 * of the form, so it is the one value that can fail; lengths count UTF-16 code units, as the page's text does.
 */
export const WorkspaceFormSchema = z.object({
  name: z.string().min(1, "Name is required").max(100),
  path: z.string().optional(),
  multiSource: z.boolean().default(false),
  color: z.string().optional(),
  openspecInitRequested: z.boolean().default(false),
});

export type WorkspaceFormValues = z.input<typeof WorkspaceFormSchema>;

/** What a workspace dialog hands to the sidebar. The name is kept exactly as typed. */
export interface WorkspaceInput {
  name: string;
  /** Absent when the path field is empty; an Edit then clears the workspace's path. */
  path: string | undefined;
  multiSource: boolean;
  color: string;
  openspecInitRequested: boolean;
}
