#!/usr/bin/env bash
# Builds the app and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-web.sh"
"$root/scripts/build.sh" release
echo "Built $root/build/release. The desktop window arrives with the shell; nothing to start yet."
