import { z } from "zod";

// Shapes of the answers that the command layer checks. A key the schema does not name is dropped.

export const StorageStatsSchema = z.object({
  workspaces_size: z.number(),
  terminals_size: z.number(),
  history_size: z.number(),
  settings_size: z.number(),
  activity_size: z.number(),
  total_size: z.number(),
});
export type StorageStats = z.infer<typeof StorageStatsSchema>;

export const PlatformInfoSchema = z.object({
  os: z.string(),
  arch: z.string(),
  appDataDir: z.string(),
  pathSeparator: z.string(),
  defaultShell: z.string().nullable(),
});
export type PlatformInfo = z.infer<typeof PlatformInfoSchema>;

export const SystemInfoSchema = z.object({
  cpu_usage: z.number(),
  memory_mb: z.number(),
  memory_percent: z.number(),
});
export type SystemInfo = z.infer<typeof SystemInfoSchema>;
