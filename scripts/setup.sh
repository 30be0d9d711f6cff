#!/usr/bin/env bash
# Installs the Debian packages tintflux needs, if any are missing.
#   scripts/setup.sh           what building, running and the Linux tests need
#   scripts/setup.sh windows   also the i686 MinGW-w64 cross compiler and 32-bit Wine
#   scripts/setup.sh package   also what making and checking the packages needs
#   scripts/setup.sh web       also Emscripten, Node.js and Chromium for the web build and its test,
#                              and the test's Node modules (tests/web/package-lock.json)
# (any of them may be given)
set -euo pipefail

# libdecor's plugin draws the window's title bar and frame on Wayland; Openbox and Weston are
# the desktops of the end-to-end tests, libweston-10-dev builds their test keyboard for Weston.
packages=(build-essential cmake pkg-config libsdl2-dev libdecor-0-plugin-1-cairo libgtest-dev
          libbenchmark-dev libpng-dev libgif-dev
          xvfb xdotool x11-utils imagemagick python3 procps
          python3-pil ffmpeg chromium
          openbox wmctrl weston libweston-10-dev)
needs_i386=no
web_tests=no

install_web_test_modules() {
  [ $web_tests = yes ] || return 0
  [ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] && return 0
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
}
for group in "$@"; do
  case $group in
    windows)
      packages+=(g++-mingw-w64-i686 wine wine32:i386)  # libgtest-dev brings /usr/src/googletest
      needs_i386=yes
      ;;
    package)
      packages+=(dpkg-dev file lintian desktop-file-utils appstream groff-base man-db)
      ;;
    web)
      packages+=(emscripten nodejs)
      command -v npm >/dev/null || packages+=(npm)  # some builds of nodejs bring their own
      web_tests=yes
      ;;
    *)
      echo "setup.sh: unknown group $group (windows, package, web)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
cd "$(dirname "$0")/.."
[ ${#missing[@]} -eq 0 ] && { install_web_test_modules; exit 0; }

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "tintflux needs these Debian packages: ${missing[*]}" >&2
  [ $needs_i386 = yes ] && echo "  sudo dpkg --add-architecture i386" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if [ $needs_i386 = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_web_test_modules
