#!/usr/bin/env bash
# Builds Release and runs the benchmark; the last lines hold the ratios and
# the points per second, one line each per preset and colour index.
# Extra arguments go to Google Benchmark (e.g. --benchmark_filter=run/).
# VARNOTH_BENCH_BUILD chooses the build directory (default build/bench).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test
export QT_QPA_PLATFORM=offscreen
bau="${VARNOTH_BENCH_BUILD:-build/bench}"
cmake -S . -B "$bau" -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF -DVARNOTH_BENCH=ON >/dev/null
cmake --build "$bau" --target varnoth_bench -j"$(nproc)"
"./$bau/bench/varnoth_bench" "$@"
