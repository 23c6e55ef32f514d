// @vitest-environment node
import { expect, it } from "vitest";
import { invoke, isDesktop } from "@/lib/bridge";

it("answers without a window, as while pages are pre-rendered", async () => {
  expect(isDesktop()).toBe(false);
  await expect(invoke("load_settings")).rejects.toBeTypeOf("string");
});
