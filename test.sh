#!/usr/bin/env bash
# Builds and runs every test: unit, widget and end-to-end tests, the same
# unit and widget tests under AddressSanitizer and UBSan, the install, and the
# fuzz targets for a bounded time. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs="$(nproc)"
letzte="" beginn=$SECONDS
stufe() {  # reports how long the previous stage took, then names the next
    [ -n "$letzte" ] && echo "== $letzte: $((SECONDS - beginn)) s"
    letzte="$1" beginn=$SECONDS
    [ -z "$1" ] || echo "== $1"
}

stufe "Tests (g++)"
# Unit and widget tests run headless; the end-to-end tests start their own
# Xvfb and set the program's platform themselves.
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOTH_TESTS=ON >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

stufe "Installation"
./scripts/install_pruefen.sh build/test

stufe "Sanitizer (ASan, UBSan)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOTH_TESTS=ON \
      -DVARNOTH_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs"
# Leaks stay on; only those inside Qt's and fontconfig's own caches are
# suppressed (see scripts/lsan.supp).
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE e2e

stufe "Fuzzing (libFuzzer)"
./scripts/fuzz.sh build/fuzz 20

stufe ""
