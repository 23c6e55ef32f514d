import { z } from "zod";
import { isDesktop } from "./bridge";
import { invokeCommand } from "./commands";
import { parseListInSlices } from "./list-in-slices";

// The project's changes and files as the backend answers them. Paths of a status and of a file pair are
// relative to the repository's top-level folder; paths of the tree and the snapshot to the project root.

export const FileChangeSchema = z.object({
  path: z.string(),
  oldPath: z.string().nullable(),
  status: z.string(),
  additions: z.number(),
  deletions: z.number(),
  isUntracked: z.boolean(),
  /** git counts no lines of a binary file (its counts are 0), and shows "-" for them. */
  isBinary: z.boolean(),
});
export type FileChange = z.infer<typeof FileChangeSchema>;

export const ProjectStatusSchema = z.object({
  rootPath: z.string(),
  gitRoot: z.string().nullable(),
  isGitRepo: z.boolean(),
  branch: z.string().nullable(),
  upstream: z.string().nullable(),
  files: z.array(FileChangeSchema),
  additions: z.number(),
  deletions: z.number(),
});
export type ProjectStatus = z.infer<typeof ProjectStatusSchema>;

// A status's fields checked at once and its files left for a check in slices: a folder of build output can
// list tens of thousands.
const StatusFieldsSchema = ProjectStatusSchema.extend({ files: z.unknown() });

export const FileTreeEntrySchema = z.object({
  path: z.string(),
  isDir: z.boolean(),
  size: z.number().nullable(),
});
export type FileTreeEntry = z.infer<typeof FileTreeEntrySchema>;

export const FileSnapshotEntrySchema = z.object({
  path: z.string(),
  size: z.number(),
  modifiedMs: z.number(),
});
export type FileSnapshotEntry = z.infer<typeof FileSnapshotEntrySchema>;

export const FilePairSchema = z.object({
  path: z.string(),
  oldContent: z.string(),
  newContent: z.string(),
  /** Either side is binary: both texts are empty, and only the sizes are shown. */
  isBinary: z.boolean(),
  /** Each side's size in bytes; null for a side that does not exist. */
  oldSize: z.number().nullable(),
  newSize: z.number().nullable(),
});
export type FilePair = z.infer<typeof FilePairSchema>;

/** Outside the desktop app a project reads as a folder outside git with nothing changed. */
export async function getProjectStatus(rootPath: string): Promise<ProjectStatus> {
  if (isDesktop()) {
    const status = await invokeCommand("project_status", { rootPath }, StatusFieldsSchema);
    return { ...status, files: await parseListInSlices(status.files, FileChangeSchema, ["files"]) };
  }
  return {
    rootPath,
    gitRoot: null,
    isGitRepo: false,
    branch: null,
    upstream: null,
    files: [],
    additions: 0,
    deletions: 0,
  };
}

export async function getProjectFileTree(rootPath: string): Promise<FileTreeEntry[]> {
  if (isDesktop()) return parseListInSlices(await invokeCommand("project_file_tree", { rootPath }), FileTreeEntrySchema);
  return [];
}

export async function getProjectFileSnapshot(rootPath: string): Promise<FileSnapshotEntry[]> {
  if (isDesktop()) return invokeCommand("project_file_snapshot", { rootPath }, z.array(FileSnapshotEntrySchema));
  return [];
}

// A file's text has no neutral stand-in, so the next two always call their command: in a plain browser the
// call rejects and the caller shows its own error text.

export function readProjectFile(rootPath: string, relativePath: string): Promise<string> {
  return invokeCommand("project_read_file", { rootPath, relativePath }, z.string());
}

/** `relativePath` and `oldRelativePath` are relative to the repository's top-level folder, as in a status. */
export function getProjectFilePair(
  rootPath: string,
  relativePath: string,
  oldRelativePath: string | null = null,
): Promise<FilePair> {
  return invokeCommand("project_file_pair", { rootPath, relativePath, oldRelativePath }, FilePairSchema);
}
