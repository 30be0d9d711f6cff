#!/usr/bin/env bash
# Sets up, builds and starts the viewer with the arguments given, in the folder it is called
# from (so that --picture PATH is taken as given there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

(cd "$root" && scripts/setup.sh && cmake --preset release >/dev/null &&
   cmake --build --preset release -j "$(nproc)")
exec "$root/build/release/src/app/tintflux" "$@"
