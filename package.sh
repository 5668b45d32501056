#!/usr/bin/env bash
# Builds the Debian package varnoth_<version>_<arch>.deb from a Release build
# in build/paket. The last line printed is the path of the .deb.
# Usage: package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test
dir="${1:-build/paket}"
for werkzeug in dpkg-buildflags dpkg-shlibdeps file cpack; do
    command -v "$werkzeug" >/dev/null ||
        { echo "paket: $werkzeug fehlt (Pakete dpkg-dev, file, cmake)" >&2; exit 1; }
done

# Debian's hardening flags (fortify, stack protector, relro, bindnow); none of
# them touches floating point, so the pictures stay the same.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Given on the command line, so they replace whatever an earlier run left in
# the cache; other cache entries (e.g. -DVARNOTH_MAINTAINER=...) stay.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF -DVARNOTH_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$dir" --target varnoth -j"$(nproc)"
rm -f "$dir"/varnoth_*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || {
    echo "paket: cpack ist fehlgeschlagen:" >&2; cat "$dir/cpack.log" >&2; exit 1; }
debs=("$dir"/varnoth_*.deb)
[ -f "${debs[0]}" ] || { echo "paket: kein .deb in $dir" >&2; cat "$dir/cpack.log" >&2; exit 1; }
echo "$PWD/${debs[0]}"
