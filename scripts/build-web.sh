#!/usr/bin/env bash
# Builds the web version of the viewer with Debian's Emscripten, with nothing from the network:
#   scripts/build-web.sh [BUILD_DIR]     (default build/web in the repository)
# BUILD_DIR is taken as given, absolute or relative to the folder it is called from. The page's
# files alone (index.html, page.js, service_worker.js, manifest.webmanifest, the icons,
# tintflux.js and tintflux.wasm) are then installed into BUILD_DIR/site, ready to copy to a web
# server. The icons are drawn by a tintflux-render built for this machine in BUILD_DIR-renderer
# (or the one TINTFLUX_ICON_RENDERER names).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m -- "${1:-$root/build/web}")
renderer=${TINTFLUX_ICON_RENDERER:+$(realpath -- "$TINTFLUX_ICON_RENDERER")}
jobs=${JOBS:-$(nproc)}
cd "$root"

scripts/setup.sh web
if [ -z "$renderer" ]; then
  cmake --preset release -B "$dir-renderer" >/dev/null
  cmake --build "$dir-renderer" -j "$jobs" --target tintflux-render
  renderer=$dir-renderer/src/render/tintflux-render
fi
# Emscripten's JavaScript tools need Debian's Node modules also when another node comes first.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
cmake --preset web -B "$dir" -DTINTFLUX_ICON_RENDERER="$renderer" >/dev/null
cmake --build "$dir" -j "$jobs"
rm -rf "$dir/site"
cmake --install "$dir" --component site --prefix "$dir/site" >/dev/null
echo "The web page is in $dir/site: copy what it holds to a web server, or serve it with scripts/run-web.sh"
