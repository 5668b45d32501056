#!/usr/bin/env bash
# Compares two Debian packages byte for byte. When they differ it names the
# first difference in archive order: a member of the ar container, then an
# entry of control.tar or data.tar by its listing (name, mode, owner, time,
# size, order) or its content; where diffoscope is installed its report
# follows. Exits 0 when the packages are equal.
# Usage: paket_vergleichen.sh DEB_A DEB_B
set -euo pipefail
[ $# -eq 2 ] || { echo "Aufruf: $0 DEB_A DEB_B" >&2; exit 2; }
for deb in "$1" "$2"; do
    [ -f "$deb" ] || { echo "paket: $deb gibt es nicht" >&2; exit 2; }
done
a="$(realpath "$1")" b="$(realpath "$2")"
if cmp -s "$a" "$b"; then
    echo "paket: beide Pakete gleich, sha256 $(sha256sum <"$a" | cut -d' ' -f1)"
    exit 0
fi
export LC_ALL=C.UTF-8 TZ=UTC
echo "paket: die Pakete unterscheiden sich:" >&2
sha256sum "$a" "$b" >&2

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# First line where two listings differ, as "line A | line B" ("-" where one
# listing ends); nothing when they agree.
erste_zeile() {
    local -a x y
    mapfile -t x <"$1"
    mapfile -t y <"$2"
    local i n=$(( ${#x[@]} > ${#y[@]} ? ${#x[@]} : ${#y[@]} ))
    for ((i = 0; i < n; i++)); do
        if [ "${x[i]-}" != "${y[i]-}" ]; then
            echo "${x[i]:--} | ${y[i]:--}"
            return
        fi
    done
}

# An archive member (control.tar.xz, data.tar.xz) that differs: its listing
# first, then the contents of its files in the archive's order.
tar_vergleichen() {
    local teil="$1" zeile name
    for s in a b; do
        tar -tv --full-time --numeric-owner -f "$tmp/$s/ar/$teil" >"$tmp/$s/$teil.liste"
        mkdir "$tmp/$s/$teil.d"
        tar -x --no-same-owner -f "$tmp/$s/ar/$teil" -C "$tmp/$s/$teil.d"
    done
    zeile="$(erste_zeile "$tmp/a/$teil.liste" "$tmp/b/$teil.liste")"
    if [ -n "$zeile" ]; then
        echo "$teil: Eintrag anders (Name, Rechte, Besitzer, Zeit, Groesse oder Reihenfolge): $zeile"
        return
    fi
    while IFS= read -r name; do
        if [ -f "$tmp/a/$teil.d/$name" ] && ! cmp -s "$tmp/a/$teil.d/$name" "$tmp/b/$teil.d/$name"; then
            echo "$teil: Inhalt von $name anders"
            return
        fi
    done < <(tar -t -f "$tmp/a/ar/$teil")
    echo "$teil: gleiche Eintraege, anders gepackt (Kompression)"
}

erste=""
for s in a b; do
    mkdir -p "$tmp/$s/ar"
    deb="$a"; [ "$s" = b ] && deb="$b"
    (cd "$tmp/$s/ar" && ar x "$deb")
    ar tv "$deb" >"$tmp/$s/ar.liste"
    ar t "$deb" >"$tmp/$s/ar.namen"
done
zeile="$(erste_zeile "$tmp/a/ar.namen" "$tmp/b/ar.namen")"
[ -z "$zeile" ] || erste="ar-Container: andere Teile: $zeile"
if [ -z "$erste" ]; then
    while IFS= read -r teil; do
        cmp -s "$tmp/a/ar/$teil" "$tmp/b/ar/$teil" && continue
        case "$teil" in
            *.tar*) erste="$(tar_vergleichen "$teil")" ;;
            *) erste="$teil: Inhalt anders" ;;
        esac
        break
    done <"$tmp/a/ar.namen"
fi
if [ -z "$erste" ]; then
    zeile="$(erste_zeile "$tmp/a/ar.liste" "$tmp/b/ar.liste")"
    erste="ar-Container: Kopf anders: ${zeile:-unbekannt}"
fi
echo "paket: erste Abweichung: $erste" >&2

if command -v diffoscope >/dev/null; then
    echo "paket: diffoscope (gekuerzt):" >&2
    diffoscope --no-progress --text - "$a" "$b" 2>&1 | head -n 60 >&2 || true
fi
exit 1
