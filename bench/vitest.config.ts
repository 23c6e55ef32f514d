import { defineConfig } from "vitest/config";

// The benchmarks that drive the real app: one at a time, under the end-to-end suite's virtual display.
export default defineConfig({
  test: {
    include: ["bench/**/*.bench.ts"],
    environment: "node",
    globalSetup: ["tests/e2e/global-setup.ts"],
    fileParallelism: false,
  },
});
