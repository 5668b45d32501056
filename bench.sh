#!/usr/bin/env bash
# Builds Release and runs the benchmark (Google Benchmark): the bare
# recurrence against the run path on canvases of 396, 716 and 1436 pixels
# (the canvases of 800x600, 1920x1080 and 3840x2160 screens), then at scale
# factor 2. Each round runs the run side (inside Qt's event loop, as the
# program does) and then the bare loop for the same CPU time; nine
# repetitions of about ten rounds, the cases interleaved at random. The last
# lines hold, one pair per case, the ratios (median over the repetitions of
# run/bare, and the run's median over the bare median) and the run's points
# per second of CPU time and of the clock on the wall. Then the program's
# start-up (as main() builds and starts it, up to the main window's first
# paint) against a bare maximised window of fourteen fields, on a
# 1920x1080 screen, warm in one process and each in a new process; its
# last lines hold the ratios of their medians.
# Extra arguments go to the benchmark, Google Benchmark's flags included
# (e.g. --benchmark_filter=ci=3 or --benchmark_repetitions=15).
# VARNOTH_BENCH_BUILD chooses the build directory (default build/bench).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test
export QT_QPA_PLATFORM=offscreen
bau="${VARNOTH_BENCH_BUILD:-build/bench}"
cmake -S . -B "$bau" -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF -DVARNOTH_BENCH=ON >/dev/null
cmake --build "$bau" --target varnoth_bench varnoth_bench_start varnoth_bench_verzeichnis -j2
ausgabe=$(mktemp)
schirm=$(mktemp --suffix=.json)
trap 'rm -f "$ausgabe" "$schirm"' EXIT
"./$bau/bench/varnoth_bench" "$@" 396 716 1436 | tee -a "$ausgabe"
# High-DPI: the 396 and 716 canvases at scale factor 2 (792 and 1432 device pixels).
QT_SCALE_FACTOR=2 "./$bau/bench/varnoth_bench" --ci=3 "$@" 396 716 | tee -a "$ausgabe"
# Start-up: the program against the bare window; only Google Benchmark's
# flags of the extra arguments apply.
printf '{"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]}\n' >"$schirm"
start_flags=()
for a in "$@"; do
  if [[ "$a" == --benchmark_* ]]; then start_flags+=("$a"); fi
done
QT_QPA_PLATFORM="offscreen:configfile=$schirm" \
    "./$bau/bin/varnoth_bench_start" "${start_flags[@]}" | tee -a "$ausgabe"
echo
grep -E '^(ratio|pps|start|startprozess) ' "$ausgabe"
