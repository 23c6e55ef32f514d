#!/usr/bin/env bash
# Starts the release app STARTS times (default 200) with every core busy and prints how many starts hung;
# a hung start leaves the stacks of the app's threads in test-results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/node.sh"
use_node
"$root/scripts/build.sh" release >/dev/null
(cd "$root" && KESTROW_STARTS=${1:-200} env -u DISPLAY -u WAYLAND_DISPLAY \
  npx vitest run --config bench/vitest.stress.config.ts bench/starts.stress.ts)
