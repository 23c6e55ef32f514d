#!/usr/bin/env bash
# Builds the web interface and the app, then starts it: on the desktop, or under a virtual X display when
# there is none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-web.sh"
source "$root/scripts/node.sh"
use_node
(cd "$root" && npm run build)
"$root/scripts/build.sh" release

app="$root/build/release/kestrow"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$app"
fi
echo "No display: starting the app under Xvfb."
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app"
