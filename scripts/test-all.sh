#!/usr/bin/env bash
# Builds everything and runs every test suite: the backend's tests under the sanitizers, the web units, and
# the end-to-end suite against the release app under a virtual X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-web.sh"
source "$root/scripts/node.sh"
use_node

# Every include and import runs down the floors; checked first, as it takes a moment.
node "$root/scripts/check-layers.mjs" "$root"

# The backend compiles the web interface in, so it is built first.
(cd "$root" && npm run build)

"$root/scripts/build.sh" sanitize
ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$(nproc)"

# Every parser that reads outside input, over its seed corpus and 20 seconds of new inputs.
"$root/bench/fuzz.sh" 20

(cd "$root" && npm test)

"$root/scripts/build.sh" release
# Kills during saves: no document may be torn and no acknowledged save lost.
"$root/bench/stress-saves.sh" 300
# The suite starts its own Xvfb; it never uses the desktop of whoever runs it.
(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY npm run test:e2e)
