#!/usr/bin/env bash
# Measures the processor time a program uses while it runs in a private X server: its user and
# system time over a span of seconds, as a share of one core.
#   idle_cpu.sh SECONDS PROGRAM [ARGS...]     e.g. idle_cpu.sh 10 build/tests/window_probe idle
set -euo pipefail
seconds=$1; shift

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$displayfd" number
export DISPLAY=":$number"
"$@" >/dev/null &
program=$!
trap 'kill $program $xvfb 2>/dev/null || true' EXIT

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
sleep 1  # past the start-up
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
  'BEGIN { printf "%.2f%% of one core (%d ticks of 1/%d s in %d s)\n", 100 * t / hz / s, t, hz, s }'
