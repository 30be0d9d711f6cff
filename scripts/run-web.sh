#!/usr/bin/env bash
# Builds the web version of the viewer and serves its page on this machine only:
#   scripts/run-web.sh [PORT] [BUILD_DIR]     (default 8013 and build/web in the repository)
# BUILD_DIR is taken as given, absolute or relative to the folder it is called from; only the
# page's own files (BUILD_DIR/site, see scripts/build-web.sh) are served, none of the build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8013}
dir=$(realpath -m -- "${2:-$root/build/web}")

"$root/scripts/build-web.sh" "$dir"
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$dir/site" "$port"
