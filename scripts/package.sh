#!/usr/bin/env bash
# Builds the packages:
#   scripts/package.sh [--build-dir DIR] [--out DIR] [deb] [zip]     (default both)
#   deb: tintflux_VERSION_amd64.deb, the Debian package, from a release build in DIR (default
#        build/package) with Debian's standard build flags and full hardening (RELRO with
#        BIND_NOW); its dependencies come from dpkg-shlibdeps
#   zip: tintflux-VERSION-win32.zip, the Windows programs, cross-built in DIR-win32
#   --out DIR: where the packages go (default out)
#   Both folders are taken as given, absolute or relative to the folder it is called from; the
#   defaults are in the repository.
# Two runs on one commit give the same bytes, wherever they build: every date in the packages is
# SOURCE_DATE_EPOCH (by default the last commit's time; in a tree without its history, the
# newest changelog entry's date), and no source or build folder's path is recorded.
# TINTFLUX_SETUP=check makes it install no Debian package, only say what is missing;
# CMAKE_BUILD_PARALLEL_LEVEL, as CMake reads it, how many jobs build (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# As dpkg-buildpackage does: CPack's own folders and files, and those of the .deb, take their
# modes from it, and a package's folders must open to every user.
umask 022

build=$root/build/package
out=$root/out
kinds=()
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$(realpath -m -- "${2:?package.sh: --build-dir needs a folder}"); shift 2 ;;
    --out) out=$(realpath -m -- "${2:?package.sh: --out needs a folder}"); shift 2 ;;
    deb | zip) kinds+=("$1"); shift ;;
    *) echo "package.sh: unknown package $1 (deb, zip)" >&2; exit 2 ;;
  esac
done
[ ${#kinds[@]} -eq 0 ] && kinds=(deb zip)
cd "$root"

# The date of the packages, unless SOURCE_DATE_EPOCH gives it: in a git checkout of this tree,
# the time of its last commit; in a tree without its history (a release tarball), the date of
# the newest entry of the Debian changelog, as Debian's own tools take it.
source_date() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git log -1 --format=%ct
  else
    local trailer
    trailer=$(sed -n 's/^ -- .*>  //p' packaging/debian/changelog | head -n 1)
    [ -n "$trailer" ] || { echo "package.sh: packaging/debian/changelog has no date" >&2; exit 1; }
    date -d "$trailer" +%s
  fi
}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(source_date)}
export SOURCE_DATE_EPOCH
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
mkdir -p "$out"

# pack DIR GENERATOR PATTERN: runs CPack in DIR and moves the one package it made into the out
# folder.
pack() {
  local dir=$1 generator=$2 pattern=$3
  rm -f "$dir"/$pattern
  (cd "$dir" && cpack -G "$generator")
  local made=("$dir"/$pattern)
  [ ${#made[@]} -eq 1 ] && [ -f "${made[0]}" ] || { echo "package.sh: no $pattern in $dir" >&2; exit 1; }
  rm -f "$out"/$pattern
  mv "${made[0]}" "$out"/
  echo "package.sh: $out/$(basename "${made[0]}")"
}

build_deb() (
  scripts/setup.sh package
  # Debian's hardening flags, and source and build paths written relative to the tree. No
  # warnings as errors here: GCC 12 gives false -Wrestrict warnings with these flags; the tests'
  # builds keep the code warning-free.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  eval "$(dpkg-buildflags --export=sh)"
  export CXXFLAGS="$CPPFLAGS $CXXFLAGS -ffile-prefix-map=$build=."
  cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  cmake --build "$build" -j "$jobs"
  pack "$build" DEB 'tintflux_*.deb'
)

build_zip() (
  # The linker would stamp each .exe with the time it was linked.
  export LDFLAGS="-Wl,--no-insert-timestamp"
  export CXXFLAGS="-ffile-prefix-map=$PWD=. -ffile-prefix-map=$build-win32=."
  rm -rf "$build-win32"
  scripts/build-windows.sh "$build-win32"
  # A zip holds its members' times in local time: UTC's make the same bytes in every time zone.
  TZ=UTC0 pack "$build-win32" ZIP 'tintflux-*-win32.zip'
  packaging/sorted_zip.py "$out"/tintflux-*-win32.zip
)

for kind in "${kinds[@]}"; do
  "build_$kind"
done
