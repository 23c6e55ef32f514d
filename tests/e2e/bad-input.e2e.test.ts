import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { App, useApp, type BridgeResult } from "./harness";

// Every command the pages may call with its keyed arguments (key:kind); the commands without keys have no
// argument to get wrong.
const commands = `
save_workspaces data:string
save_terminals data:string
save_history data:string
save_settings data:string
save_activity data:string
clear_storage storageType:string
keep_unreadable_document storageType:string
set_access_token token:string
pty_create cwd:string?
pty_write id:id data:string
pty_read id:id maxBytes:u32?
pty_resize id:id rows:u16 cols:u16
pty_close id:id
pty_is_running_program id:id
dir_exists path:string
agent_detect agentType:string
agent_install agentType:string
project_status rootPath:string
project_file_tree rootPath:string
project_file_snapshot rootPath:string
project_read_file rootPath:string relativePath:string
project_file_pair rootPath:string relativePath:string oldRelativePath:string?
git_lens_summary rootPath:string
git_lens_branches rootPath:string
git_lens_worktrees rootPath:string
git_lens_ensure_worktree rootPath:string branchName:string isRemote:bool
git_lens_commits rootPath:string allBranches:bool limit:u32?
git_lens_fetch rootPath:string
git_lens_pull rootPath:string
git_lens_push rootPath:string
git_lens_conflicted_files rootPath:string
git_lens_file_stages rootPath:string filePath:string
git_lens_in_progress rootPath:string
git_lens_resolve_conflict rootPath:string filePath:string content:string
git_lens_accept_version rootPath:string filePath:string stage:u8
git_lens_commit_merge rootPath:string
git_lens_checkout_branch rootPath:string branchName:string isRemote:bool
git_lens_cherry_pick rootPath:string commitHash:string targetBranch:string
git_lens_merge_branch rootPath:string fromBranch:string toBranch:string
git_lens_rebase_branch rootPath:string upstreamBranch:string branchToRebase:string
project_skill_state rootPath:string
install_project_skill rootPath:string skillId:string
check_for_updates_custom token:string?
`
  .trim()
  .split("\n")
  .map((line) => {
    const [name, ...keys] = line.split(" ");
    return { name, keys: keys.map((key) => key.split(":") as [string, string]) };
  });

// A value of the wrong kind for each kind of argument.
const wrongKind: Record<string, unknown> = {
  string: 42,
  "string?": 42,
  bool: "yes",
  id: -1,
  u16: 70000,
  u8: "2",
  "u32?": 1.5,
};

// A well-formed value for each kind that is not a string; the terminal id names no terminal.
const fitting: Record<string, unknown> = { bool: false, id: 999999, u16: 24, u8: 2, "u32?": 10 };

const mib = 1 << 20;

// Odd strings, built in the page so that 64 MiB need not cross the driver.
const oddStrings = {
  "a NUL": `"a\\u0000b"`,
  "a lone surrogate": `"\\ud800"`,
  "64 MiB": `"x".repeat(${64 * mib})`,
};

// An update check with an odd token would reach out to the release server; it takes its token like any other
// string.
const offline = (name: string) => name !== "check_for_updates_custom";

function argsWith(keys: [string, string][], value: (kind: string) => unknown) {
  return Object.fromEntries(keys.map(([key, kind]) => [key, value(kind)]));
}

// One clear answer: the value, or a rejection with a non-empty error text.
function expectOneAnswer(result: BridgeResult, what: string) {
  if (result.ok) return;
  expect(result.errorType, what).toBe("string");
  expect(String(result.error).length, what).toBeGreaterThan(0);
}

function residentBytes(app: App): number {
  const status = readFileSync(`/proc/${app.appProcessId()}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)![1]) * 1024;
}

// Sends `string` (a page expression) as every string argument of `command`, the other arguments fitting. A
// save is read back: one that was taken must load whole, one that was refused must leave the document as it
// was. A terminal it opens is closed again.
async function invokeWithString(app: App, command: (typeof commands)[number], string: string) {
  return app.driver.executeAsyncScript<BridgeResult & { kept?: boolean }>(
    `const [name, keys, fitting, done] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     const odd = ${string};
     const args = Object.fromEntries(keys.map(([key, kind]) => [key, kind.startsWith("string") ? odd : fitting[kind]]));
     const load = name.startsWith("save_") ? () => invoke(name.replace("save_", "load_")) : null;
     (async () => {
       const before = load && (await load());
       const result = await invoke(name, args).then(
         (value) => ({ ok: true, value }),
         (error) => ({ ok: false, error: String(error), errorType: typeof error }));
       if (name === "pty_create" && result.ok) await invoke("pty_close", { id: result.value });
       if (load) result.kept = (await load()) === (result.ok ? odd : before);
       if (result.ok) result.value = result.value === null ? null : typeof result.value;
       done(result);
     })();`,
    command.name,
    command.keys,
    fitting,
  );
}

// Puts raw call text on the bridge as the page's side of it does, and gives the envelope that comes back.
async function sendRaw(app: App, text: string) {
  return app.driver.executeAsyncScript<{ ok: boolean; error?: string }>(
    `const [text, done] = arguments;
     const id = 1e9 + Math.floor(Math.random() * 1e6);
     document.addEventListener("kestrow:reply", function listener(event) {
       const space = event.detail.indexOf(" ");
       if (Number(event.detail.slice(0, space)) !== id) return;
       document.removeEventListener("kestrow:reply", listener);
       done(JSON.parse(event.detail.slice(space + 1)));
     });
     document.dispatchEvent(new CustomEvent("kestrow:call", { detail: text.replace("ID", String(id)) }));`,
    text,
  );
}

async function burst(app: App, calls: number) {
  return app.driver.executeAsyncScript<number>(
    `const [calls, done] = arguments;
     const all = Array.from({ length: calls }, () => window.__KESTROW_INTERNALS__.invoke("dir_exists", { path: "/" }));
     Promise.all(all).then((values) => done(values.filter((value) => value === true).length), () => done(-1));`,
    calls,
  );
}

async function storageSizes(app: App) {
  const stats = await app.invoke("get_storage_stats");
  expect(stats.ok).toBe(true);
  return stats.ok ? stats.value : undefined;
}

// The resident size once freed memory has had a moment to go back to the system.
async function settledResidentBytes(app: App) {
  await new Promise((done) => setTimeout(done, 3000));
  return residentBytes(app);
}

describe("bad input through the bridge", () => {
  const app = useApp();

  it("answers every malformed call once, loses nothing, keeps answering, and keeps no input", async () => {
    await app().driver.manage().setTimeouts({ script: 120000 });
    const pid = app().appProcessId();
    // The first large message grows the script heap and the allocator's caches in this process once, so
    // the start is measured after one such message and a burst.
    await invokeWithString(app(), commands.find((command) => command.name === "dir_exists")!, oddStrings["64 MiB"]);
    expect(await burst(app(), 1000)).toBe(1000);
    const before = await settledResidentBytes(app());

    for (const command of commands) {
      const required = command.keys.some(([, kind]) => !kind.endsWith("?"));
      const refused = [
        ["wrong kinds", argsWith(command.keys, (kind) => wrongKind[kind])],
        ...(required ? [["no keys", {}], ["an array for the arguments", []]] : []),
      ] as const;
      const sizes = command.name === "clear_storage" ? await storageSizes(app()) : undefined;
      for (const [what, args] of refused) {
        const result = await app().invoke(command.name, args as Record<string, unknown>);
        expect(result.ok, `${command.name} with ${what}`).toBe(false);
        expectOneAnswer(result, `${command.name} with ${what}`);
      }
      if (offline(command.name) && command.keys.some(([, kind]) => kind.startsWith("string"))) {
        for (const [what, string] of Object.entries(oddStrings)) {
          const result = await invokeWithString(app(), command, string);
          expectOneAnswer(result, `${command.name} with ${what}`);
          if (command.name.startsWith("save_")) expect(result.kept, `${command.name} with ${what} kept`).toBe(true);
        }
      }
      // No odd storage type names a document, so none is cleared.
      if (sizes) expect(await storageSizes(app()), "documents after clear_storage").toEqual(sizes);
      expect(await app().invoke("dir_exists", { path: "/" }), `answering after ${command.name}`).toEqual({
        ok: true,
        value: true,
      });
    }

    const deep = `{"id":ID,"cmd":"dir_exists","args":{"path":${"[".repeat(100000)}${"]".repeat(100000)}}}`;
    expect(await sendRaw(app(), deep)).toEqual({ ok: false, error: "the request nests deeper than 64 levels" });
    expect(await burst(app(), 10000)).toBe(10000);
    expect(App.hasEnded(pid), "the app is still running").toBe(false);
    expect(app().appProcessId(), "the same app is still running").toBe(pid);

    // A moment after a large call its script values are collected and the memory freed after it goes back
    // to the system; keeping the inputs would add more than two GiB over this run.
    const bound = before * 1.1;
    let after = await settledResidentBytes(app());
    for (let waited = 0; after > bound && waited < 15000; waited += 3000)
      after = await settledResidentBytes(app());
    console.log(`resident: ${(before / mib).toFixed(0)} MiB at the start, ${(after / mib).toFixed(0)} MiB at the end`);
    expect(after, `resident ${after} bytes, ${before} at the start`).toBeLessThanOrEqual(bound);
  }, 1200000);
});
