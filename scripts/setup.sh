#!/usr/bin/env bash
# Installs the Debian packages tintflux needs, if any are missing.
#   scripts/setup.sh           what building and running the programs needs, and no more
#   scripts/setup.sh test      also what the tests and benchmarks need
#   scripts/setup.sh windows   also the i686 MinGW-w64 cross compiler and 32-bit Wine
#   scripts/setup.sh package   also what making and checking the packages needs
#   scripts/setup.sh web       also Emscripten and Node.js for the web build
# (any of them may be given). test and web together also fetch, with npm, the Node modules that
# only the web tests use (tests/web/package-lock.json, into tests/web/node_modules); nothing else
# needs the network. With TINTFLUX_SETUP=check it installs nothing, anywhere: it only says what is
# missing, and fails then.
set -euo pipefail

# libdecor's plugin draws the window's title bar and frame on Wayland. The X11 display sends
# pictures through MIT-SHM (libxext), reads the server's answers through XCB (libx11-xcb) and
# scales them in the server (libxrender); on Wayland it waits for the frame callbacks
# (libwayland-client).
packages=(build-essential cmake pkg-config libsdl2-dev libxext-dev libx11-xcb-dev libxrender-dev
          libwayland-dev libdecor-0-plugin-1-cairo libpng-dev libgif-dev libwebp-dev)
needs_i386=no
test_group=no
web_group=no

web_test_modules_missing() {
  [ $test_group = yes ] && [ $web_group = yes ] &&
    ! [ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]
}
install_web_test_modules() {
  web_test_modules_missing || return 0
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
}
for group in "$@"; do
  case $group in
    test)
      # Openbox and Weston are the desktops of the end-to-end tests, libweston-10-dev builds
      # their test keyboard for Weston; Chromium plays the exports and the web build; webp's
      # webpinfo reads the WebP loops' chunks; the X11 screensaver daemon runs the viewer as its
      # users do; clang-format 14 checks the C++ files' format; the manual's picture of the web
      # page draws its text in DejaVu Sans alone. sway (screenshots by grim), mutter and KWin are
      # the Wayland compositors the viewer is tried on beside Weston, the last two on a session
      # bus of their own (dbus-run-session; KWin's screenshots through gdbus).
      packages+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick python3 procps
                 python3-pil ffmpeg chromium webp openbox wmctrl weston libweston-10-dev
                 xscreensaver clang-format-14 fonts-dejavu-core sway grim mutter kwin-wayland
                 dbus-daemon libglib2.0-bin)
      test_group=yes
      ;;
    windows)
      # Its API tests under Wine build GoogleTest from the test group's /usr/src/googletest.
      packages+=(g++-mingw-w64-i686 wine wine32:i386)
      needs_i386=yes
      ;;
    package)
      packages+=(dpkg-dev file lintian desktop-file-utils appstream groff-base man-db python3)
      ;;
    web)
      packages+=(emscripten nodejs)
      web_group=yes
      ;;
    *)
      echo "setup.sh: unknown group $group (test, windows, package, web)" >&2
      exit 2
      ;;
  esac
done

# The web tests' modules come through npm (some builds of nodejs bring their own).
if [ $test_group = yes ] && [ $web_group = yes ] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
cd "$(dirname "$0")/.."
if [ "${TINTFLUX_SETUP:-}" = check ]; then
  [ ${#missing[@]} -eq 0 ] || echo "tintflux needs these Debian packages: ${missing[*]}" >&2
  if web_test_modules_missing; then
    echo "tintflux's web tests need their Node modules: npm ci --prefix tests/web" >&2
  fi
  [ ${#missing[@]} -eq 0 ] && ! web_test_modules_missing
  exit
fi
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
