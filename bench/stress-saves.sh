#!/usr/bin/env bash
# Saves state documents of 1 KiB to 4 MiB through the command driver, kills it with SIGKILL at random
# moments, and checks after each kill that nothing is torn or lost. ROUNDS defaults to 10,000.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-10000}
"$root/scripts/build.sh" release >/dev/null
python3 "$root/bench/stress_saves.py" "$root/build/release/kestrow-invoke" "$rounds"
