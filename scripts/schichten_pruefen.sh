#!/usr/bin/env bash
# Checks that every include of the program's own headers points down the
# layers: engine < view < save < mainwindow < control, and that the engine
# names no Qt module but Core. (A plain <QWidget> would not even compile
# there: the engine's target has only Qt Core's headers.)
set -euo pipefail
cd "$(dirname "$0")/.."
rang() {
  case "$1" in
    engine) echo 0 ;; view) echo 1 ;; save) echo 2 ;; mainwindow) echo 3 ;; control) echo 4 ;;
    *) echo -1 ;;
  esac
}
fehler=0
for ordner in engine view save mainwindow control; do
  r=$(rang "$ordner")
  while IFS= read -r zeile; do
    ziel=$(printf '%s' "$zeile" | sed -E 's/.*#include *"([^"]+)".*/\1/')
    zr=$(rang "${ziel%%/*}")
    if [ "$zr" -gt "$r" ]; then
      echo "Schicht verletzt: ${zeile%%:*} bindet $ziel ein" >&2
      fehler=1
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *"' "$ordner" || true)
done
if grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *<Qt(Gui|Widgets|OpenGL|Network)/' engine; then
  echo "Schicht verletzt: die Engine bindet mehr als Qt Core ein" >&2
  fehler=1
fi
[ "$fehler" -eq 0 ] && echo "Schichten: jede Einbindung zeigt nach unten"
exit "$fehler"
