#!/usr/bin/env bash
# Makes the README's pictures in doc/: the whole window, and the orbit of each
# preset cropped to the canvas. Builds the program and the picture maker
# (Release, build/bilder; the maker lives with the end-to-end tests' X-session
# helpers, so the tests are on) and runs the maker on the program; it starts
# an X server of its own, drives the program there and stops everything again.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh --test
cmake -S . -B build/bilder -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=ON >/dev/null
cmake --build build/bilder -j2 --target varnoth varnoth_bilder
# Installed into a prefix of its own: bin/varnoth is found there whatever the
# build tree's layout.
cmake --install build/bilder --prefix build/bilder/installiert >/dev/null
build/bilder/tests/e2e/bilder/varnoth_bilder build/bilder/installiert/bin/varnoth doc
