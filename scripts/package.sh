#!/usr/bin/env bash
# Builds the packages into out/:
#   scripts/package.sh [deb] [zip]     (default both)
#   deb: tintflux_VERSION_amd64.deb, the Debian package, from a release build in build/package
#        with Debian's standard build flags; its dependencies come from dpkg-shlibdeps
#   zip: tintflux-VERSION-win32.zip, the Windows programs, cross-built in build/package-win32
set -euo pipefail
cd "$(dirname "$0")/.."

kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(deb zip)
for kind in "${kinds[@]}"; do
  case $kind in
    deb | zip) ;;
    *) echo "package.sh: unknown package $kind (deb, zip)" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
mkdir -p out

# pack DIR GENERATOR PATTERN: runs CPack in DIR and moves the one package it made into out/.
pack() {
  local dir=$1 generator=$2 pattern=$3
  rm -f "$dir"/$pattern
  (cd "$dir" && cpack -G "$generator")
  local made=("$dir"/$pattern)
  [ ${#made[@]} -eq 1 ] && [ -f "${made[0]}" ] || { echo "package.sh: no $pattern in $dir" >&2; exit 1; }
  rm -f out/$pattern
  mv "${made[0]}" out/
  echo "package.sh: out/$(basename "${made[0]}")"
}

build_deb() (
  scripts/setup.sh package
  # Debian's hardening flags, and source paths written relative to the tree. No warnings as
  # errors here: GCC 12 gives false -Wrestrict warnings with these flags; the tests' builds keep
  # the code warning-free.
  eval "$(dpkg-buildflags --export=sh)"
  export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
  cmake --fresh -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  cmake --build build/package -j "$jobs"
  pack build/package DEB 'tintflux_*.deb'
)

build_zip() {
  scripts/build-windows.sh build/package-win32
  pack build/package-win32 ZIP 'tintflux-*-win32.zip'
}

for kind in "${kinds[@]}"; do
  "build_$kind"
done
