import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { afterAll, describe, expect, it } from "vitest";
import { useApp, type App } from "./harness";
import {
  agentButton,
  openPicker,
  seedWorkspaces,
  startFromPicker,
  terminalSize,
  terminalText,
  typeInto,
  visibleSessionIds,
  waitForText,
} from "./workbench";

// Fake agent tools on the app's PATH: a claude that prints its banner, takes one prompt, writes a file into
// its folder and comes back to its idle screen; a gemini that fails its version check.
const tools = mkdtempSync(join(tmpdir(), "kestrow-fake-tools-"));
function writeTool(name: string, script: string) {
  writeFileSync(join(tools, name), `#!/bin/bash\n${script}\n`);
  chmodSync(join(tools, name), 0o755);
}
writeTool(
  "claude",
  `if [ "$1" = "--version" ]; then echo "1.0.33 (Claude Code)"; exit 0; fi
echo "Claude Code v1.0.33 (fake)"
while IFS= read -r prompt; do
  echo "working on: $prompt"
  echo "written by the fake agent" > made-by-agent.txt
  echo "Baked for 1s"
  echo "  accept edits on (shift+tab to cycle)"
done`,
);
writeTool("gemini", `echo "gemini: broken install" >&2; exit 3`);

afterAll(() => rmSync(tools, { recursive: true, force: true }));

describe("the terminal grid", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  function project(name: string): string {
    const folder = join(app().home, name);
    mkdirSync(folder, { recursive: true });
    return folder;
  }

  it("runs a plain shell in the workspace's folder and shows what it prints", async () => {
    const folder = project("demo");
    await seedWorkspaces(app(), [{ id: "ws-demo", name: "Demo", path: folder }]);
    const id = await startFromPicker(app(), "shell");
    await typeInto(app(), id, "echo hi-$((6*7)); pwd");
    const text = await waitForText(app(), id, "hi-42");
    expect(text).toContain(folder);
    await app().screenshot("grid-one-terminal.png");
  });
});
