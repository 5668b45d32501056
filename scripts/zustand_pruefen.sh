#!/usr/bin/env bash
# Checks that the program holds no mutable variable at namespace (or file,
# or function-static) scope: state lives in objects. Read are the six
# libraries and the object files of the executable itself (main.cpp and
# what is generated for it), so all the program's own code, and the file
# helper's libraries and its main.cpp. The exceptions are what signal
# handlers reach, since they can reach nothing else: the socket pair the
# program's SIGTERM/SIGINT handler writes to, and the helper's store of the
# temporary file its handler removes. Writable means a writable data
# section (.data, .bss and the thread-local ones); constants sit in .rodata
# or .data.rel.ro. What Qt's headers and the compiler make by themselves
# (Qt's meta type records, the exception personality pointer) is not the
# program's state.
#   zustand_pruefen.sh BUILD_DIR
set -euo pipefail
bau="${1:?Build-Verzeichnis fehlt}"
erlaubt='^haupt_mod::\(anonymous namespace\)::g_paar$|^helfer::\(anonymous namespace\)::g_(pfad|gemerkt)$'
erzeugt='^QtPrivate::QMetaTypeInterfaceWrapper<.*>::metaType$|^DW\.ref\.__gxx_personality_v0$'
fehler=0

# pruefen WO DATEI...: the objects in writable sections of the files, each
# reported unless allowed.
pruefen() {
  local wo="$1"
  shift
  local name
  # objdump -t: address, flags, section, size, name; objects only.
  while IFS= read -r name; do
    grep -qE "$erzeugt|$erlaubt" <<<"$name" && continue
    echo "Zustand ohne Besitzer in $wo: $name" >&2
    fehler=1
  done < <(objdump -t -C "$@" |
           awk '$0 ~ / O / && $0 ~ / \.(bss|data|tbss|tdata)/ && $0 !~ / \.data\.rel\.ro/' |
           sed -E 's/^.*[[:space:]][0-9a-f]{16}[[:space:]]+(\.hidden[[:space:]]+)?//' | sort -u)
}

for ordner in engine dateizugang view save mainwindow control; do
  lib="$bau/$ordner/libvarnoth_$ordner.a"
  [ -f "$lib" ] || { echo "zustand: $lib fehlt" >&2; exit 1; }
  pruefen "$ordner/" "$lib"
done

# What main() links in beyond the libraries.
programm="$bau/control/CMakeFiles/varnoth.dir"
mapfile -t objekte < <(find "$programm" -name '*.o' 2>/dev/null | sort)
[ -f "$programm/main.cpp.o" ] || { echo "zustand: $programm/main.cpp.o fehlt" >&2; exit 1; }
pruefen "varnoth (main.cpp)" "${objekte[@]}"

# The file helper: its libraries (its own and the contract it shares with
# the program) and its main.cpp.
for paar in protokoll:protokoll helfer:dienst; do
  datei="$bau/dateizugang/${paar%%:*}/libvarnoth_${paar##*:}.a"
  [ -f "$datei" ] || { echo "zustand: $datei fehlt" >&2; exit 1; }
  pruefen "dateizugang/${paar%%:*}/" "$datei"
done
helfer="$bau/dateizugang/helfer/CMakeFiles/varnoth-datei.dir/main.cpp.o"
[ -f "$helfer" ] || { echo "zustand: $helfer fehlt" >&2; exit 1; }
pruefen "varnoth-datei (main.cpp)" "$helfer"

# The helper starts in a millisecond because it links no Qt.
helferprogramm=$(find "$bau" -type f -name varnoth-datei -perm -u+x | head -n 1)
[ -n "$helferprogramm" ] || { echo "zustand: varnoth-datei fehlt" >&2; exit 1; }
if ldd "$helferprogramm" | grep -i 'libQt'; then
  echo "Der Datei-Helfer linkt Qt: $helferprogramm" >&2
  fehler=1
fi

[ "$fehler" -eq 0 ] &&
  echo "Zustand: keine veränderliche Variable außerhalb von Objekten (außer dem, was Signal-Handler erreichen)"
exit "$fehler"
