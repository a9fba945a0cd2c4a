#!/usr/bin/env bash
# Installs the Debian packages that building and testing Geartrain need, and nothing else.
# Only missing packages are installed: apt-get update first, then apt-get install, through sudo
# when we are not root. With GEARTRAIN_DEPS_LOG set, apt-get's own output goes to that file.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcairo2-dev libfontconfig-dev fonts-comfortaa libsdl2-dev libsdl2-mixer-dev libasound2-dev libcurl4-openssl-dev)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
quietly() {
    if [ -n "${GEARTRAIN_DEPS_LOG:-}" ]; then "$@" >>"$GEARTRAIN_DEPS_LOG" 2>&1; else "$@"; fi
}
quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
