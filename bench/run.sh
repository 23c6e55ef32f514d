#!/usr/bin/env bash
# Builds the benchmarks against an optimised backend and runs each; every line prints the app's figure, the
# lower bound measured in the same run and their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-web.sh"
source "$root/scripts/node.sh"
use_node
cmake -S "$root/bench" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNODE_EXECUTABLE="$(command -v node)" >/dev/null
cmake --build "$root/build/bench"
for bench in project_status_bench file_snapshot_bench terminal_throughput_bench git_lens_bench; do
  "$root/build/bench/$bench"
done

# The real window (terminal, pet, idle cost, memory, start-up, four terminals at full output): the release app,
# driven through WebKitWebDriver under a virtual display; the idle, memory and start-up benchmarks measure it
# beside build/bench/blank_window, built above.
(cd "$root" && npm run build)
"$root/scripts/build.sh" release
(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY npx vitest run --config bench/vitest.config.ts)
