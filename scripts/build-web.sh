#!/usr/bin/env bash
# Builds the web version of the viewer with Debian's Emscripten:
#   scripts/build-web.sh [BUILD_DIR]     (default build/web)
# leaves index.html, page.js, tintflux.js and tintflux.wasm in BUILD_DIR, ready to be served.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/web}

scripts/setup.sh web
# Emscripten's JavaScript tools need Debian's Node modules also when another node comes first.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
cmake --preset web -B "$dir" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "The web build is in $dir: index.html, tintflux.js, tintflux.wasm"
