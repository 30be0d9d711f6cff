#!/usr/bin/env bash
# Measures the processor time a program uses while it runs in a private X server: the time its
# threads spent on a processor (from the scheduler, to the nanosecond) over a span of seconds,
# as a share of one core.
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
trap 'kill $program; wait $program || true; kill $xvfb' EXIT

on_cpu_ns() { cat /proc/$program/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
sleep 1  # past the start-up
before=$(on_cpu_ns)
sleep "$seconds"
after=$(on_cpu_ns)
awk -v ns=$((after - before)) -v s="$seconds" \
  'BEGIN { printf "%.2f%% of one core (%.1f ms on a processor in %d s)\n", ns / 1e7 / s, ns / 1e6, s }'
