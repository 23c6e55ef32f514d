import { defineConfig } from "vitest/config";

// The stress runs a person starts: long loops against the real app under the end-to-end suite's virtual
// display, one at a time.
export default defineConfig({
  test: {
    include: ["bench/**/*.stress.ts"],
    environment: "node",
    globalSetup: ["tests/e2e/global-setup.ts"],
    fileParallelism: false,
    testTimeout: 0,
  },
});
