#!/usr/bin/env bash
# Builds the web version of the viewer and serves it on this machine only:
#   scripts/run-web.sh [PORT]     (default 8013)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8013}

scripts/build-web.sh build/web
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
