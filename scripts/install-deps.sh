#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing, so a second run does
# nothing and needs no network.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libfmt-dev libmimalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  git openssh-client
  libsecret-1-dev libsodium-dev libcurl4-openssl-dev
  minisign python3 openssl
  dbus-daemon gnome-keyring
  libbrotli-dev libgtk-3-dev libwebkit2gtk-4.1-dev bubblewrap xdg-dbus-proxy
  webkit2gtk-driver xvfb xauth xdotool x11-utils
  # Reads the X clipboard, for the end-to-end check of a copied prompt.
  xclip
  # Maps the characters an end-to-end test types to keys of its own, so the X keyboard sends them as typed.
  x11-xserver-utils
  webp
  # Takes pictures of the X screen (import), for the end-to-end check of what the pet's window shows.
  imagemagick
  # The fuzz targets: clang with libFuzzer, built against libc++ because clang lacks std::expected with the
  # system's libstdc++.
  clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
  # What the bundled fonts lack: Symbola draws symbols and emoji, WenQuanYi Micro Hei Chinese, Japanese and
  # Korean. Together about 3 MB, a fraction of the larger font families that cover the same characters.
  fontconfig fonts-symbola fonts-wqy-microhei
)
# Without an npm there is no Node.js to build with: Debian's npm (and its Node.js 18, older than the web build
# accepts) fetches the Node.js release that scripts/node.sh pins.
command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
