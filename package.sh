#!/usr/bin/env bash
# Builds the Debian package varnoth_<version>_<arch>.deb from a Release build
# in build/paket. The last line printed is the path of the .deb.
# One commit gives the same bytes whatever the folders of source and build,
# the time, the umask and the locale: times come from SOURCE_DATE_EPOCH (the
# last commit's unless set), paths are mapped, modes and order are fixed.
# Usage: package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test
dir="${1:-build/paket}"
for werkzeug in dpkg-buildflags dpkg-shlibdeps dpkg-gencontrol dpkg-deb file cmake gzip; do
    command -v "$werkzeug" >/dev/null ||
        { echo "paket: $werkzeug fehlt (Pakete dpkg-dev, file, cmake)" >&2; exit 1; }
done

# Nothing of the caller's surroundings reaches the package: messages, sort
# order and month names of the C locale, UTC, new files 0644/0755, and none
# of the variables that change what gzip or dpkg-deb write.
export LC_ALL=C.UTF-8 TZ=UTC
unset LOCPATH GZIP DPKG_DEB_COMPRESSOR_TYPE DPKG_DEB_COMPRESSOR_LEVEL DPKG_DEB_THREADS_MAX
umask 022
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)" || SOURCE_DATE_EPOCH=""
    [ -n "$SOURCE_DATE_EPOCH" ] || {
        echo "paket: kein git-Commit, aus dem die Zeit kommt; bitte SOURCE_DATE_EPOCH setzen" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH

# Real paths, so the prefix maps below match what the compiler is given.
quelle="$(pwd -P)"
mkdir -p "$dir"
bau="$(cd "$dir" && pwd -P)"

# Debian's hardening flags (fortify, stack protector, relro, bindnow); none of
# them touches floating point, so the pictures stay the same. dpkg-buildflags
# maps only the current folder (the source); the build folder holds Qt's moc
# output and is the compiler's working folder, so it is mapped too. GCC tries
# the last map first, so the build folder wins when it lies inside the source.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
karten="-ffile-prefix-map=$quelle=. -ffile-prefix-map=$bau=./build"
# Given on the command line, so they replace whatever an earlier run left in
# the cache; other cache entries (e.g. -DVARNOTH_MAINTAINER=...) stay.
# AUTOMOC_PATH_PREFIX: moc includes a header by its path below the source root
# ("mainwindow/x.h"), not by a path from the build folder up to the source,
# which would carry both folders into the debug information and the build-id.
cmake -S "$quelle" -B "$bau" -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF -DVARNOTH_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_AUTOMOC_PATH_PREFIX=ON \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $karten" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$bau" --target varnoth varnoth-datei -j"$(nproc)"

# debian/ and its control and changelog come from cmake/paket.cmake; the
# package's tree is debian/varnoth, where Debian's tools expect it.
arbeit="$bau/paket_dateien"
wurzel="$arbeit/debian/varnoth"
rm -rf "$wurzel" "$arbeit/debian/substvars" "$arbeit/debian/files"
DESTDIR="$wurzel" cmake --install "$bau" --prefix /usr --strip >"$arbeit/install.log"

# Modes fixed, not left to the umask.
find "$wurzel" -type d -exec chmod 0755 {} +
find "$wurzel" -type f -perm /111 -exec chmod 0755 {} +
find "$wurzel" -type f ! -perm /111 -exec chmod 0644 {} +
mkdir -m 0755 "$wurzel/DEBIAN"
(cd "$wurzel" && find usr -type f -print0 | sort -z | xargs -0r md5sum >DEBIAN/md5sums)
chmod 0644 "$wurzel/DEBIAN/md5sums"
(cd "$arbeit" &&
    dpkg-shlibdeps -Tdebian/substvars debian/varnoth/usr/bin/varnoth \
                   debian/varnoth/usr/libexec/varnoth/varnoth-datei &&
    dpkg-gencontrol -pvarnoth -Pdebian/varnoth)
chmod 0644 "$wurzel/DEBIAN/control"
# Every time set to the commit's: clamping alone would keep an installed
# source file's older time, which depends on the checkout.
find "$wurzel" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

# root:root and the entries sorted by name come from dpkg-deb; compressor,
# level and one thread are given, as more threads may cut xz's output
# differently.
rm -f "$bau"/varnoth_*.deb
dpkg-deb --root-owner-group -Zxz -z6 --threads-max=1 --build "$wurzel" "$bau" >"$arbeit/dpkg-deb.log" 2>&1 || {
    echo "paket: dpkg-deb ist fehlgeschlagen:" >&2; cat "$arbeit/dpkg-deb.log" >&2; exit 1; }
debs=("$bau"/varnoth_*.deb)
[ -f "${debs[0]}" ] || { echo "paket: kein .deb in $bau" >&2; cat "$arbeit/dpkg-deb.log" >&2; exit 1; }
echo "${debs[0]}"
