#!/usr/bin/env bash
# Builds and runs every test: the layering, unit, widget and end-to-end tests
# (X11 and Wayland), the ownership of state (no mutable variable at namespace
# scope: "Zustand"), the install, the Debian package, the same unit and widget
# tests under AddressSanitizer and UBSan, and the fuzz targets for a bounded
# time. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test

jobs="$(nproc)"
letzte="" beginn=$SECONDS
stufe() {  # reports how long the previous stage took, then names the next
    [ -n "$letzte" ] && echo "== $letzte: $((SECONDS - beginn)) s"
    letzte="$1" beginn=$SECONDS
    [ -z "$1" ] || echo "== $1"
}

stufe "Schichten"
./scripts/schichten_pruefen.sh

stufe "Tests (g++)"
# Unit and widget tests run headless; the end-to-end tests start their own
# Xvfb or Weston and set the program's platform themselves. Warnings are
# errors here.
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOTH_TESTS=ON \
      -DVARNOTH_WERROR=ON >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

stufe "Zustand"
./scripts/zustand_pruefen.sh build/test

stufe "Installation"
./scripts/install_pruefen.sh build/test

stufe "Debian-Paket"
./scripts/paket_pruefen.sh

stufe "Sanitizer (ASan, UBSan)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOTH_TESTS=ON \
      -DVARNOTH_WERROR=ON -DVARNOTH_SANITIZE=ON >/dev/null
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
