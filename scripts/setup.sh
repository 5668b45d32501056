#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Skips apt entirely when everything is present.
set -euo pipefail
PKGS=(cmake g++ make qt6-base-dev libgtest-dev libbenchmark-dev fonts-liberation
      xvfb xdotool openbox x11-apps x11-utils clang libclang-rt-14-dev
      desktop-file-utils)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
