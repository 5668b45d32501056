#!/usr/bin/env bash
# Checks the Debian package: the AppStream metainfo validates, the .deb holds
# binary, menu entry, icon, metainfo, manual page and copyright, Depends names
# the Qt 6 libraries, the binary is stripped and has no RPATH, and lintian
# reports no error. Usage: paket_pruefen.sh [DEB]
# Without DEB it builds the package itself, twice, and fails unless both give
# the same bytes: from two copies of the working tree (uncommitted and new,
# not ignored files included) in folders of other names, one built inside its
# tree (build/paket), one outside, one after the other, with umask 022 and
# 077, the C locale and German, UTC and Berlin time, both with the last
# commit's SOURCE_DATE_EPOCH.
set -euo pipefail
cd "$(dirname "$0")/.."

metainfo=dist/de.varnoth.Varnoth.metainfo.xml
appstreamcli validate --no-net "$metainfo" || {
    echo "paket: $metainfo ist kein gueltiges AppStream" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
baum="$tmp/baum"
mkdir "$baum"

# Runs a package.sh, the rest of the arguments before it being its
# surroundings (env ...); prints the path of the .deb it made.
bauen() {
    local log="$tmp/bau.log"
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "paket: package.sh ist fehlgeschlagen" >&2; return 1; }
    tail -n 1 "$log"
}

zweites=""
if [ $# -ge 1 ]; then
    deb="$1"
else
    # The sources as they are now, copied once, so that edits made while the
    # builds run reach neither of them.
    git rev-parse --git-dir >/dev/null 2>&1 || {
        echo "paket: kein git-Arbeitsbaum; bitte ein fertiges Paket angeben: $0 DEB" >&2; exit 1; }
    : "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct)}"
    export SOURCE_DATE_EPOCH
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' datei; do
            if [ -e "$datei" ] || [ -L "$datei" ]; then printf '%s\0' "$datei"; fi
        done | tar --null -T - -cf "$tmp/quellen.tar"
    # A German locale made here when the system has none (package locales).
    deutsch=(LANG=C LC_ALL=C)
    if locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
        deutsch=(LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)
    elif [ -f /usr/share/i18n/locales/de_DE ] && mkdir "$tmp/locale" &&
         localedef -i de_DE -f UTF-8 "$tmp/locale/de_DE.UTF-8" >/dev/null 2>&1; then
        deutsch=(LOCPATH="$tmp/locale" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)
    fi
    # One: in a folder named varnoth, built in its own build/paket, the
    # sources with the working tree's file times.
    mkdir -p "$tmp/eins/varnoth"
    tar -xf "$tmp/quellen.tar" -C "$tmp/eins/varnoth"
    deb="$(umask 022; bauen env -u LC_ALL LANG=C.UTF-8 TZ=UTC "$tmp/eins/varnoth/package.sh")"
    # Two: another folder name, built outside the tree, the sources with the
    # time of the copy, umask 077, German.
    deb2="$(
        umask 077
        mkdir -p "$tmp/zwei/ein-anderer-quellbaum" &&
        tar -xmf "$tmp/quellen.tar" -C "$tmp/zwei/ein-anderer-quellbaum" &&
        bauen env "${deutsch[@]}" TZ=Europe/Berlin \
            "$tmp/zwei/ein-anderer-quellbaum/package.sh" "$tmp/zwei/woanders/gebaut")"
    echo "paket: zweimal gebaut, das zweite Mal mit ${deutsch[*]: -1}"
    zweites="$deb2"
fi
[ -f "$deb" ] || { echo "paket: $deb gibt es nicht" >&2; exit 1; }
echo "paket: pruefe $deb"

dpkg-deb -x "$deb" "$baum"

fehler=0
fehlt() { echo "paket: $*" >&2; fehler=1; }
feld() { dpkg-deb -f "$deb" "$1"; }

# The file name says what the control fields say.
name="$(feld Package)" version="$(feld Version)" arch="$(feld Architecture)"
[ "$(basename "$deb")" = "${name}_${version}_${arch}.deb" ] ||
    fehlt "Dateiname $(basename "$deb") passt nicht zu ${name}_${version}_${arch}.deb"
[ "$name" = varnoth ] || fehlt "Paketname ist '$name', nicht varnoth"
[ "$arch" = "$(dpkg --print-architecture)" ] || fehlt "Architektur '$arch' ist nicht die dieses Rechners"

# The program, and its file helper in a private folder off the user's PATH.
for prog in usr/bin/varnoth usr/libexec/varnoth/varnoth-datei; do
    bin="$baum/$prog"
    if [ -f "$bin" ] && [ -x "$bin" ]; then
        file -b "$bin" | grep -q 'ELF.*, stripped' || fehlt "$prog ist nicht gestrippt: $(file -b "$bin")"
        if readelf -d "$bin" | grep -qE '\((RPATH|RUNPATH)\)'; then
            fehlt "$prog hat einen RPATH: $(readelf -d "$bin" | grep -E 'RPATH|RUNPATH')"
        fi
    else
        fehlt "$prog fehlt oder ist nicht ausfuehrbar"
    fi
done
for datei in usr/share/applications/varnoth.desktop \
             usr/share/icons/hicolor/scalable/apps/varnoth.svg \
             "usr/share/metainfo/$(basename "$metainfo")" \
             usr/share/man/man1/varnoth.1.gz \
             usr/share/doc/varnoth/copyright \
             usr/share/doc/varnoth/changelog.gz; do
    [ -f "$baum/$datei" ] || fehlt "$datei fehlt im Paket"
done
# The metainfo names the menu entry it belongs to and the packaged version.
if [ -f "$baum/usr/share/metainfo/$(basename "$metainfo")" ]; then
    appstreamcli validate-tree --no-net "$baum" >/dev/null || {
        appstreamcli validate-tree --no-net "$baum" >&2 || true; fehlt "Metainfo im Paket ungueltig"; }
    launchable="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
    [ -f "$baum/usr/share/applications/$launchable" ] ||
        fehlt "Metainfo startet '$launchable', das ist nicht im Paket"
    release="$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)"
    [ "$release" = "$version" ] ||
        fehlt "neueste <release> in der Metainfo ist '$release', das Paket hat Version '$version'"
fi

# Depends comes from dpkg-shlibdeps and must name what the binary links.
depends="$(feld Depends)"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libwayland-client0 libc6 qt6-base-abi qt6-translations-l10n; do
    grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fehlt "Depends nennt $lib nicht: $depends"
done
# Native on a Wayland desktop, but not a must.
recommends="$(feld Recommends)"
grep -qE "(^|, )qt6-wayland( |,|$)" <<<"$recommends" ||
    fehlt "Recommends nennt qt6-wayland nicht: $recommends"

# Warnings are shown but allowed; any error fails.
lintian_log="$baum/lintian.log"  # the tree is checked by now
# (lintian's note about running as root is left out.)
if ! lintian --fail-on error "$deb" 2>&1 | { grep -v 'running with root privileges' || true; } >"$lintian_log" ||
   grep -q '^E:' "$lintian_log"; then
    cat "$lintian_log" >&2
    fehlt "lintian meldet Fehler"
else
    cat "$lintian_log"
fi

# The same sources give the same bytes.
if [ -n "$zweites" ]; then
    ./scripts/paket_vergleichen.sh "$deb" "$zweites" || fehlt "zwei Bauten derselben Quellen geben verschiedene Pakete"
fi

[ "$fehler" -eq 0 ] && echo "paket: $(basename "$deb") in Ordnung (Depends: $depends)"
exit "$fehler"
