#!/usr/bin/env bash
# Cross-compiles the native 32-bit Windows programs with the i686 MinGW-w64 g++:
#   scripts/build-windows.sh [BUILD_DIR]      (default build/windows in the repository)
# BUILD_DIR is taken as given, absolute or relative to the folder it is called from. It gives
# BUILD_DIR/src/app/tintflux.exe (the viewer) and BUILD_DIR/src/render/tintflux-render.exe,
# each one statically linked .exe that needs only Windows' own DLLs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m -- "${1:-$root/build/windows}")
cd "$root"

scripts/setup.sh windows
cmake --preset windows -B "$dir"
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

for exe in "$dir"/src/app/tintflux.exe "$dir"/src/render/tintflux-render.exe; do
  [ -f "$exe" ] || { echo "build-windows.sh: $exe was not built" >&2; exit 1; }
  echo "built $exe"
done
