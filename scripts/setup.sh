#!/usr/bin/env bash
# Installs the Debian packages Varnoth needs; does nothing when all are there.
#   setup.sh          what building and running the program need
#   setup.sh --test   that, plus the tools of the tests, the benchmark and the package
# Without root and without sudo it prints the apt-get line to run and fails.
set -euo pipefail
PKGS=(cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev qt6-wayland
      qt6-translations-l10n fonts-liberation)
if [ "${1:-}" = "--test" ]; then
  PKGS+=(libgtest-dev libbenchmark-dev
         xvfb xdotool openbox x11-apps x11-utils weston mutter libglib2.0-bin kwin-wayland
         dbus-daemon dbus-session-bus-common at-spi2-core
         clang libclang-rt-14-dev
         desktop-file-utils dpkg-dev file lintian appstream diffoscope-minimal locales
         acl fuse3 libfuse3-dev pkg-config)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

befehl="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Es fehlen Debian-Pakete, und ohne root oder sudo kann dieses Skript sie nicht installieren." >&2
  echo "Bitte als root ausführen:" >&2
  echo "  apt-get update && $befehl" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
