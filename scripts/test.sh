#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: a normal build with warnings as errors,
# and a build under AddressSanitizer and UndefinedBehaviorSanitizer. The first also tests the
# web build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

# With the cross compiler and Wine the Windows programs are tested too; with Emscripten and
# Chromium the web build.
scripts/setup.sh windows web
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DTINTFLUX_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

scripts/build-web.sh build/web
run_suite build/test -DTINTFLUX_WINDOWS_TESTS=ON -DTINTFLUX_WEB_BUILD="$PWD/build/web"
# The Windows programs are not built with the sanitizers; their test under Wine ran above.
run_suite build/test-sanitize -DTINTFLUX_SANITIZE=ON -DTINTFLUX_WINDOWS_TESTS=OFF \
  -DTINTFLUX_WEB_BUILD=
