#!/usr/bin/env bash
# Builds (Release) and starts Varnoth, installing what is missing first.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF >/dev/null
cmake --build build/release --target varnoth -j"$(nproc)"
exec ./build/release/bin/varnoth
