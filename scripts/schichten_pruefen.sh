#!/usr/bin/env bash
# Checks that every include of the program's own headers points down the
# layers: engine and dateizugang < view < save < mainwindow < control. The
# two at the bottom know nothing of each other. The engine and the file
# access name no Qt module but Core (a plain <QWidget> would not even
# compile there: their targets have only Qt Core's headers), and the file
# helper (dateizugang/helfer/) includes no Qt at all and nothing of the
# file access above it, only its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
rang() {
  case "$1" in
    engine) echo 0 ;; dateizugang) echo 0 ;; view) echo 1 ;; save) echo 2 ;;
    mainwindow) echo 3 ;; control) echo 4 ;;
    *) echo -1 ;;
  esac
}
fehler=0
for ordner in engine dateizugang view save mainwindow control; do
  r=$(rang "$ordner")
  while IFS= read -r zeile; do
    ziel=$(printf '%s' "$zeile" | sed -E 's/.*#include *"([^"]+)".*/\1/')
    zordner=${ziel%%/*}
    zr=$(rang "$zordner")
    if [ "$zr" -gt "$r" ] || { [ "$zr" -eq "$r" ] && [ "$zordner" != "$ordner" ]; }; then
      echo "Schicht verletzt: ${zeile%%:*} bindet $ziel ein" >&2
      fehler=1
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *"' "$ordner" || true)
done
if grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *<Qt(Gui|Widgets|OpenGL|Network)/|^\s*#include *<Q(Widget|Image|Painter|Color|Font|Pixmap|Icon|Screen|Window|GuiApplication|Application)\b' engine dateizugang; then
  echo "Schicht verletzt: Engine oder Dateizugriff binden mehr als Qt Core ein" >&2
  fehler=1
fi
if grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *<Q' dateizugang/helfer dateizugang/protokoll; then
  echo "Schicht verletzt: der Datei-Helfer bindet Qt ein" >&2
  fehler=1
fi
if grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *"' dateizugang/helfer |
   grep -v '#include *"dateizugang/\(helfer\|protokoll\)/'; then
  echo "Schicht verletzt: der Datei-Helfer bindet mehr als seinen eigenen Ordner und das Protokoll ein" >&2
  fehler=1
fi
if grep -rn --include='*.cpp' --include='*.h' -E '^\s*#include *"' dateizugang/protokoll |
   grep -v '#include *"dateizugang/protokoll/'; then
  echo "Schicht verletzt: das Protokoll bindet mehr als sich selbst ein" >&2
  fehler=1
fi
if grep -n -iE 'Qt6?::' dateizugang/helfer/CMakeLists.txt dateizugang/protokoll/CMakeLists.txt; then
  echo "Schicht verletzt: der Datei-Helfer linkt Qt" >&2
  fehler=1
fi
[ "$fehler" -eq 0 ] && echo "Schichten: jede Einbindung zeigt nach unten, der Datei-Helfer ohne Qt"
exit "$fehler"
