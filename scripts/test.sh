#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: a normal build with warnings as errors,
# and a build under AddressSanitizer and UndefinedBehaviorSanitizer; the first also tests the web
# build in headless Chromium. Then builds the Debian package and installs it as users do: with
# cmake --install into a temporary prefix, and, as root, with apt, removing it again afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

# With the cross compiler and Wine the Windows programs are tested too; with the package tools,
# the packages; with Emscripten and Chromium, the web build.
scripts/setup.sh test windows package web
jobs=$(nproc)

# Each suite is a preset of CMakePresets.json, built in build/PRESET.
run_suite() {
  cmake --preset "$1"
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

scripts/build-web.sh build/web
run_suite test
# The Windows programs are not built with the sanitizers; their test under Wine ran above.
run_suite sanitize

scripts/package.sh deb
python3 tests/e2e/installed_test.py --build build/package \
  --render build/test/src/render/tintflux-render --deb out/tintflux_*_amd64.deb
