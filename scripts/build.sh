#!/usr/bin/env bash
# Configures and builds one backend configuration: release (the app), sanitize (the tests) or fuzz (the
# libFuzzer targets, with clang and libc++).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: build.sh release|sanitize|fuzz}

case "$kind" in
  release) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) options=(-DCMAKE_BUILD_TYPE=Debug -DKESTROW_SANITIZE=ON) ;;
  fuzz) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROW_FUZZ=ON -DCMAKE_C_COMPILER=clang-16
    -DCMAKE_CXX_COMPILER=clang++-16) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac

# The build packs the web interface and the skills with Node.js: the one the web build runs on.
source "$root/scripts/node.sh"
use_node
cmake -S "$root/backend" -B "$root/build/$kind" -G Ninja "${options[@]}" -DNODE_EXECUTABLE="$(command -v node)" \
  >/dev/null
cmake --build "$root/build/$kind"
