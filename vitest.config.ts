import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL(".", import.meta.url)) } },
  test: {
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    // A file's first test also pays for importing its modules into jsdom, which takes seconds on a busy machine.
    testTimeout: 20_000,
    setupFiles: ["tests/unit/support/setup.ts"],
  },
});
