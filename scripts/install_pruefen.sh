#!/usr/bin/env bash
# Installs a built tree into a scratch prefix and checks that a desktop
# finds the program: binary, menu entry and icon. Usage: install_pruefen.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
ziel="$(mktemp -d)"
trap 'rm -rf "$ziel"' EXIT
cmake --install "${1:-build/test}" --prefix "$ziel" >/dev/null

fehler=0
pruefen() { [ "$1" ] || { echo "install: $2" >&2; fehler=1; }; }
eintrag="$ziel/share/applications/varnoth.desktop"
pruefen "$( [ -x "$ziel/bin/varnoth" ] && echo ja)" "bin/varnoth fehlt oder ist nicht ausfuehrbar"
# The file helper lies where the program looks for it, not on the PATH.
pruefen "$( [ -x "$ziel/libexec/varnoth/varnoth-datei" ] && echo ja)" \
        "libexec/varnoth/varnoth-datei fehlt oder ist nicht ausfuehrbar"
pruefen "$( [ ! -e "$ziel/bin/varnoth-datei" ] && echo ja)" "der Dateihelfer liegt in bin/"
pruefen "$( [ -f "$eintrag" ] && echo ja)" "share/applications/varnoth.desktop fehlt"
pruefen "$( [ -f "$ziel/share/icons/hicolor/scalable/apps/varnoth.svg" ] && echo ja)" \
        "Symbol in share/icons/hicolor fehlt"
if [ -f "$eintrag" ]; then
    desktop-file-validate "$eintrag" || fehler=1
    # The entry must start the installed binary and name the installed icon.
    exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$eintrag")"
    icon_name="$(sed -n 's/^Icon=//p' "$eintrag")"
    pruefen "$( [ -x "$ziel/bin/$exec_name" ] && echo ja)" "Exec=$exec_name ist nicht installiert"
    pruefen "$(ls "$ziel/share/icons/hicolor/"*/apps/"$icon_name".* 2>/dev/null)" \
            "Icon=$icon_name ist nicht installiert"
fi
[ "$fehler" -eq 0 ] && echo "install: bin, Dateihelfer, Menueeintrag und Symbol in Ordnung"
exit "$fehler"
