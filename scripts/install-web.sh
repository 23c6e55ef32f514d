#!/usr/bin/env bash
# Installs a Node.js the web build accepts when the system's is older (scripts/node.sh), then the web
# project's packages from package-lock.json, again only when the lock file changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source "$root/scripts/node.sh"
install_node

stamp=node_modules/.kestrow-installed-lock
if ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
