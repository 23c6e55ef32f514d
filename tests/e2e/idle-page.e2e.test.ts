import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import { useApp } from "./harness";
import { idleDocumentChanges, openAndCloseEveryOverlay, pageAnimations } from "./overlays";
import { seedWorkspaces, startFromPicker } from "./workbench";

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
