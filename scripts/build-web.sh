#!/usr/bin/env bash
# Builds the web version of the viewer with Debian's Emscripten:
#   scripts/build-web.sh [BUILD_DIR]     (default build/web)
# leaves index.html, page.js, service_worker.js, manifest.webmanifest, the icons, tintflux.js and
# tintflux.wasm in BUILD_DIR, ready to be served. The icons are drawn by a tintflux-render built
# for this machine in BUILD_DIR-renderer (or the one TINTFLUX_ICON_RENDERER names).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/web}
jobs=${JOBS:-$(nproc)}

scripts/setup.sh web
renderer=${TINTFLUX_ICON_RENDERER:-}
if [ -z "$renderer" ]; then
  cmake --preset release -B "$dir-renderer" >/dev/null
  cmake --build "$dir-renderer" -j "$jobs" --target tintflux-render
  renderer=$PWD/$dir-renderer/src/render/tintflux-render
fi
# Emscripten's JavaScript tools need Debian's Node modules also when another node comes first.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
cmake --preset web -B "$dir" -DTINTFLUX_ICON_RENDERER="$(realpath "$renderer")" >/dev/null
cmake --build "$dir" -j "$jobs"
echo "The web build is in $dir: index.html, tintflux.js, tintflux.wasm and what the page loads beside them"
