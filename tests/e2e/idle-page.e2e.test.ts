import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import { useApp } from "./harness";
import { idleDocumentChanges, openAndCloseEveryOverlay, pageAnimations } from "./overlays";
import { CURSOR_REST_MS } from "../../components/terminal/cursor-rest";
import { seedWorkspaces, startFromPicker, typeInto, waitForText } from "./workbench";

const app = useApp();

it("runs no animation and changes nothing but its live figures once every overlay has closed", { timeout: 180_000 }, async () => {
  const folder = join(app().home, "project");
  mkdirSync(folder);
  await seedWorkspaces(app(), [{ id: "ws-idle", name: "Idle", path: folder }]);
  for (let shell = 0; shell < 4; shell++) await startFromPicker(app(), "shell");
  await openAndCloseEveryOverlay(app());
  // What the last closing started (a fading transition, a last reply) ends first.
  await new Promise((done) => setTimeout(done, 2000));

  expect(await pageAnimations(app())).toEqual([]);
  expect(await idleDocumentChanges(app(), 5000)).toEqual([]);
  await app().switchToWindow("pet");
  expect(await pageAnimations(app())).toEqual([]);
});

it("takes the caret from a resting terminal's input box and still takes keys there", { timeout: 60_000 }, async () => {
  const folder = join(app().home, "project");
  mkdirSync(folder);
  await seedWorkspaces(app(), [{ id: "ws-rest", name: "Rest", path: folder }]);
  const sessionId = await startFromPicker(app(), "shell");
  await waitForText(app(), sessionId, /\S/);
  await app().click(`#terminal-${sessionId} .xterm-screen`);
  await new Promise((done) => setTimeout(done, CURSOR_REST_MS + 1000));

  // Focused without a caret: the web view has nothing to blink.
  expect(
    await app().driver.executeScript(
      `const box = document.querySelector("#terminal-" + arguments[0] + " textarea");
       return [document.activeElement === box, document.getSelection().rangeCount];`,
      sessionId,
    ),
  ).toEqual([true, 0]);
  await typeInto(app(), sessionId, "echo rested-$((6 * 7))");
  await waitForText(app(), sessionId, "rested-42");
});
