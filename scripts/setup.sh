#!/usr/bin/env bash
# Installs the Debian packages tintflux needs, if any are missing.
#   scripts/setup.sh           what building, running and the Linux tests need
#   scripts/setup.sh windows   also the i686 MinGW-w64 cross compiler and 32-bit Wine
#   scripts/setup.sh package   also what making and checking the packages needs
#   scripts/setup.sh web       also Emscripten, Node.js and Chromium for the web build and its test
# (any of them may be given)
set -euo pipefail

# libdecor's plugin draws the window's title bar and frame on Wayland; Openbox and Weston are
# the desktops of the end-to-end tests, libweston-10-dev builds their test keyboard for Weston.
# The X11 display sends pictures through MIT-SHM (libxext) and scales them in the server
# (libxrender); on Wayland it waits for the frame callbacks (libwayland-client).
packages=(build-essential cmake pkg-config libsdl2-dev libxext-dev libxrender-dev libwayland-dev
          libdecor-0-plugin-1-cairo libgtest-dev
          libbenchmark-dev libpng-dev libgif-dev
          xvfb xdotool x11-utils imagemagick python3 procps
          python3-pil ffmpeg chromium
          openbox wmctrl weston libweston-10-dev)
needs_i386=no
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
[ ${#missing[@]} -eq 0 ] && exit 0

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
