#!/usr/bin/env bash
# Builds everything and runs every test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-web.sh"

"$root/scripts/build.sh" sanitize
ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$(nproc)"

(cd "$root" && npm test)
