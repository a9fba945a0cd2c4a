#!/usr/bin/env bash
# Installs the Debian packages that building and testing Geartrain need, and nothing else.
# Only missing packages are installed: apt-get update first, then apt-get install, through sudo
# when we are not root. With GEARTRAIN_DEPS_LOG set, apt-get's own output goes to that file.
#   scripts/deps.sh web   also what the browser build and its tests need (or GEARTRAIN_WEB=1):
#                         emscripten, node-acorn, brotli, gzip and fontTools with brotli (the
#                         bundle's compressed copies and its WOFF2 font), and the three engines
#                         the tests play in: chromium, firefox-esr, and WebKitGTK's MiniBrowser
#                         with its WebDriver (libwebkit2gtk-4.1-0, webkit2gtk-driver), run under
#                         xvfb, their sound into a pulseaudio of the tests' own; then
#                         playwright-core, puppeteer-core and selenium-webdriver from npm into
#                         tests/web/ by its lock file. About 1.6 GB installed, most of it
#                         emscripten's clang and the browsers.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config desktop-file-utils appstream libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcairo2-dev libfontconfig-dev fonts-comfortaa libsdl2-dev libsdl2-mixer-dev libasound2-dev libcurl4-openssl-dev)
web=${GEARTRAIN_WEB:-0}
for a in "$@"; do
    if [ "$a" = web ]; then web=1; else packages+=("$a"); fi
done
if [ "$web" = 1 ]; then
    # emscripten wants a node; one installed outside Debian (as on these machines) serves, and
    # Debian's own would conflict with it, so it is only added where there is none.
    packages+=(emscripten node-acorn brotli gzip python3-fonttools python3-brotli chromium firefox-esr libwebkit2gtk-4.1-0 webkit2gtk-driver xvfb pulseaudio)
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

# The drivers only: they drive the browsers above, and none downloads a browser of its own (the
# two variables say so to any install step that would try).
web_npm() {
    [ "$web" = 1 ] || return 0
    local m stale=0
    for m in playwright-core puppeteer-core selenium-webdriver; do
        [ -f "tests/web/node_modules/$m/package.json" ] || stale=1
    done
    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ] && stale=1
    if [ "$stale" = 1 ]; then
        (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
    fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    web_npm
    exit 0
fi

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
web_npm
