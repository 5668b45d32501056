#!/usr/bin/env bash
# Checks that the program's libraries hold no mutable variable at namespace
# (or file) scope: state lives in objects. The one exception is the socket
# pair the SIGTERM/SIGINT handler writes to, since a signal handler can reach
# nothing else. What the compiler and moc make by themselves (meta objects,
# vtables, type information) is not the program's state.
#   zustand_pruefen.sh BUILD_DIR
set -euo pipefail
bau="${1:?Build-Verzeichnis fehlt}"
erlaubt='haupt_mod::\(anonymous namespace\)::g_paar$'
erzeugt='staticMetaObject|qt_incomplete_metaTypeArray|QMetaTypeForType<|QMetaTypeInterfaceWrapper<|qt_version_tag_use|DW\.ref\.__gxx_personality_v0|^typeinfo |^vtable '
# Constants the compiler keeps as unique symbols (constexpr arrays).
konstant='^fraktal::feldNamen$'
fehler=0
for ordner in engine view save mainwindow control; do
  lib="$bau/$ordner/libvarnoth_$ordner.a"
  [ -f "$lib" ] || { echo "zustand: $lib fehlt" >&2; exit 1; }
  # Data (d, D), zero-initialised data (b, B), small data (g, G, s, S) and
  # unique globals (u): variables with static storage duration.
  while IFS= read -r name; do
    if grep -qE "$erzeugt" <<<"$name" || grep -qE "$konstant" <<<"$name" ||
       grep -qE "$erlaubt" <<<"$name"; then
      continue
    fi
    echo "Zustand ohne Besitzer in $ordner/: $name" >&2
    fehler=1
  done < <(nm -C "$lib" | sed -nE 's/^[0-9a-f]* [bBdDgGsSu] (.*)$/\1/p' | sort -u)
done
[ "$fehler" -eq 0 ] && echo "Zustand: keine veränderliche Variable außerhalb von Objekten (außer der Signal-Socket)"
exit "$fehler"
