#!/usr/bin/env bash
# Builds Release and runs the benchmark; the last lines hold the ratios.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF -DVARNOTH_BENCH=ON >/dev/null
cmake --build build/bench --target varnoth_bench -j"$(nproc)"
./build/bench/bench/varnoth_bench "$@"
