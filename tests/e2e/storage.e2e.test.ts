import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useApp } from "./harness";

describe("state documents through the bridge", () => {
  const app = useApp();

  it("keeps a saved document across a restart of the app, with the token out of the file", async () => {
    const workspaces = JSON.stringify({ workspaces: [{ id: "w1", name: "Démo ✓" }], activeWorkspaceId: "w1" });
    expect(await app().invoke("load_workspaces")).toEqual({ ok: true, value: "" });
    expect(await app().invoke("save_workspaces", { data: workspaces })).toEqual({ ok: true, value: null });
    const settings = JSON.stringify({ fontSize: 14, githubToken: "ghp_e2e_secret" });
    expect(await app().invoke("save_settings", { data: settings })).toEqual({ ok: true, value: null });

    const dataDir = join(app().home, "data", "com.kestrow.app");
    expect(readFileSync(join(dataDir, "workspaces.json"), "utf8")).toBe(workspaces);
    expect(readFileSync(join(dataDir, "settings.json"), "utf8")).not.toContain("ghp_e2e_secret");

    await app().restart();
    expect(await app().invoke("load_workspaces")).toEqual({ ok: true, value: workspaces });
    expect(await app().invoke("load_settings")).toEqual({ ok: true, value: settings });
    expect(await app().invoke("clear_storage", { storageType: "nothing" })).toEqual({
      ok: false,
      error: "Unknown storage type: nothing",
      errorType: "string",
    });
  });
});
