#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: a normal build with warnings as errors,
# and a build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh windows  # with the cross compiler and Wine: the Windows programs are tested too
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DTINTFLUX_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/test -DTINTFLUX_WINDOWS_TESTS=ON
# The Windows programs are not built with the sanitizers; their test under Wine ran above.
run_suite build/test-sanitize -DTINTFLUX_SANITIZE=ON -DTINTFLUX_WINDOWS_TESTS=OFF
