#!/usr/bin/env bash
# Makes the README's pictures in doc/: the whole window, and the orbit of each
# preset cropped to the canvas. Builds the program (Release, build/bilder),
# runs it on an X server of its own (Xvfb with openbox) and drives it with
# xdotool as a user would; xwd reads the screen, netpbm crops and converts.
# Exits non-zero on any failure and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")"

breite=1024 hoehe=768   # the screen; the window opens maximised on it
frist=60                # seconds a preset may take to fill its picture

fehlt=()
for w in Xvfb openbox xdotool xwd xwininfo xprop xwdtopnm pamdepth pamcut ppmhist \
         pamscale pnmquant pnmtopng; do
    command -v "$w" >/dev/null || fehlt+=("$w")
done
if [ ${#fehlt[@]} -gt 0 ]; then
    echo "screenshots: es fehlt ${fehlt[*]}; bitte installieren:" >&2
    echo "  apt-get install xvfb openbox xdotool x11-apps x11-utils netpbm" >&2
    exit 1
fi

./scripts/setup.sh --test
cmake -S . -B build/bilder -DCMAKE_BUILD_TYPE=Release -DVARNOTH_TESTS=OFF >/dev/null
cmake --build build/bilder -j2

tmp="$(mktemp -d)"
xvfb="" openbox="" programm=""
aufraeumen() {
    local rc=$?
    # The program first, then the window manager, then the server; each by its id.
    for pid in $programm $openbox $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ "$rc" -ne 0 ]; then
        for log in varnoth openbox xvfb; do
            [ -s "$tmp/$log.log" ] && { echo "--- $log:" >&2; tail -n 30 "$tmp/$log.log" >&2; }
        done
    fi
    rm -rf "$tmp"
    exit "$rc"
}
trap aufraeumen EXIT
trap 'exit 130' INT TERM
fehler() { echo "screenshots: $*" >&2; exit 1; }

# Installed into a scratch prefix: bin/varnoth is found there whatever the
# build tree's layout.
cmake --install build/bilder --prefix "$tmp/prefix" >/dev/null

# Polls a command every 0.1 s until it succeeds or the seconds are up.
warten() {
    local sekunden="$1"; shift
    local ende=$((SECONDS + sekunden))
    until "$@"; do
        [ "$SECONDS" -lt "$ende" ] || return 1
        sleep 0.1
    done
}

# --- X server and window manager ---------------------------------------------
unset WAYLAND_DISPLAY XAUTHORITY DISPLAY
export XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
# -displayfd: the server picks a free display and writes its number once it
# accepts connections, so no display number is guessed.
Xvfb -displayfd 3 -screen 0 "${breite}x${hoehe}x24" -dpi 96 -nolisten tcp -noreset \
    3>"$tmp/anzeige" >"$tmp/xvfb.log" 2>&1 </dev/null &
xvfb=$!
anzeige_da() { grep -qs '^[0-9]\+$' "$tmp/anzeige" && kill -0 "$xvfb"; }
warten 15 anzeige_da || fehler "Xvfb meldet keine Anzeige"
export DISPLAY=":$(cat "$tmp/anzeige")"

openbox --sm-disable >"$tmp/openbox.log" 2>&1 </dev/null &
openbox=$!
wm_da() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
warten 15 wm_da || fehler "openbox kommt nicht hoch"

# --- where the controls are ------------------------------------------------------
# The window places everything in twips (15 per pixel at 96 DPI) from the
# screen size; the same formulas give the places in client-area pixels.
declare -A lage
while read -r name x y w h; do lage[$name]="$x $y $w $h"; done < <(
    awk -v B="$breite" -v H="$hoehe" '
    function px(t) { return int(t / 15 + 0.5) }
    BEGIN {
        b = B * 15; u = H * 15 / 200; l = 9 * b / 11 + 855
        for (i = 0; i < 7; i++)
            print "befehl" i, px(b / 22 + i * (l * 9 / 10 / 6)), px(47 * u), px(l / 10), px(8 * u)
        # The presets sit in a frame; their places count from its corner.
        rx = px(b / 22); ry = px(30 * u); w = px(l) * 15
        split("1815 1095 1095 1575 1575", opt, " ")
        for (i = 0; i < 5; i++)
            print "vorgabe" i, rx + px(w / 20 + i * ((w - w / 10) / 4.5)), ry + px(5 * u),
                  px(opt[i + 1]), px(255)
        # The square canvas, inside its 2 px border.
        s = px(H * 15 * 2 / 3)
        print "innen", px(b / 22) + 2, px(58 * u) + 2, s - 4, s - 4
    }')
read -r ix iy iw ih <<<"${lage[innen]}"

# --- the program -----------------------------------------------------------------
mkdir "$tmp/arbeit" "$tmp/bilder"
varnoth="$tmp/prefix/bin/varnoth"
(cd "$tmp/arbeit" && QT_QPA_PLATFORM=xcb exec "$varnoth") \
    >"$tmp/varnoth.log" 2>&1 </dev/null &
programm=$!
# A process that has ended stays a zombie until it is waited for.
beendet() { case "$(ps -o stat= -p "$programm")" in "" | Z*) return 0 ;; *) return 1 ;; esac; }

ox=0 oy=0
hauptfenster_da() {
    beendet && fehler "das Programm hat sich beendet"
    local id info
    for id in $(xdotool search --onlyvisible --name '^Varnoth$' 2>/dev/null); do
        info="$(xwininfo -id "$id")" || continue
        # The main window, not a message box: wide enough for the canvas.
        if [ "$(awk '/  Width:/ { print $2 }' <<<"$info")" -gt $((ix + iw)) ]; then
            ox="$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")"
            oy="$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")"
            return 0
        fi
    done
    return 1
}
warten 20 hauptfenster_da || fehler "kein Hauptfenster"

bildschirm() { xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$tmp/schirm.ppm"; }
leinwand() {
    bildschirm
    pamcut -left $((ox + ix)) -top $((oy + iy)) -width "$iw" -height "$ih" \
        "$tmp/schirm.ppm" >"$tmp/leinwand.ppm"
}
# Pixels of the canvas that are not the back colour (64,0,64).
gezeichnet() {
    ppmhist -noheader "$tmp/leinwand.ppm" |
        awk '{ n += $5 } $1 == 64 && $2 == 0 && $3 == 64 { n -= $5 } END { print n + 0 }'
}
leer() { leinwand && [ "$(gezeichnet)" -eq 0 ]; }
warten 10 leer || fehler "die Leinwand zeigt nicht die Hintergrundfarbe"

klick() {  # x y in client-area pixels
    xdotool mousemove --sync $((ox + $1)) $((oy + $2)) click 1
}
befehl() {  # 0 Neustart ... 4 Anhalten ... 6 Prog. Ende
    local x y w h
    read -r x y w h <<<"${lage[befehl$1]}"
    klick $((x + w / 2)) $((y + h / 2))
}
vorgabe() {  # clicked on its round indicator
    local x y w h
    read -r x y w h <<<"${lage[vorgabe$1]}"
    klick $((x + 8)) $((y + h / 2))
}

# Lets the run go on until the picture is well filled: something drawn, and
# less than 1 % more pixels than a second before.
fuellen_abwarten() {
    local ende=$((SECONDS + frist)) n jetzt i zeiten=() werte=()
    while :; do
        leinwand
        n="$(gezeichnet)" jetzt="${EPOCHREALTIME/[.,]/}"
        zeiten+=("$jetzt") werte+=("$n")
        for ((i = ${#zeiten[@]} - 1; i >= 0; i--)); do
            if ((jetzt - zeiten[i] >= 1000000)); then
                if ((n >= iw * ih / 1000 && (n - werte[i]) * 100 < n)); then
                    echo "  $n Punkte"
                    return 0
                fi
                break
            fi
        done
        [ "$SECONDS" -lt "$ende" ] || fehler "nach $frist s erst $n Punkte, und es werden noch mehr"
        sleep 0.2
    done
}

# Waits until two reads in a row are the same: nothing is drawn any more.
ruhig_abwarten() {  # leinwand or bildschirm
    local lesen="$1" datei="$tmp/schirm.ppm" vorher="" jetzt
    [ "$lesen" = leinwand ] && datei="$tmp/leinwand.ppm"
    ruhig() {
        "$lesen"
        jetzt="$(md5sum <"$datei")"
        [ "$jetzt" = "$vorher" ] && return 0
        vorher="$jetzt"
        return 1
    }
    warten 10 ruhig || fehler "$lesen kommt nicht zur Ruhe"
}

# Neustart, and wait until the canvas shows the new run (cleared or drawn on),
# so the old picture is not taken for the new one.
neustart() {
    leinwand
    local alt
    alt="$(md5sum <"$tmp/leinwand.ppm")"
    befehl 0
    neu() { leinwand && [ "$(md5sum <"$tmp/leinwand.ppm")" != "$alt" ]; }
    warten 10 neu || fehler "Neustart aendert die Leinwand nicht"
}

anhalten() {
    befehl 4
    ruhig_abwarten leinwand
}

# 256 colours or fewer keep the files small; pnmtopng then writes a palette.
png() { pnmquant -quiet 256 | pnmtopng -quiet -compression 9; }

# --- the pictures ------------------------------------------------------------------
# The whole window with the first preset, which the window starts with.
echo "fenster"
neustart
fuellen_abwarten
anhalten
# The pointer off the buttons, so none shows its hover look.
xdotool mousemove --sync $((breite - 1)) $((hoehe - 1))
ruhig_abwarten bildschirm
png <"$tmp/schirm.ppm" >"$tmp/bilder/fenster.png"

# Each preset's orbit at half the canvas size, small enough for a row.
namen=(pfefferkuchenmann muster1 muster2 stengel teilchenspur)
for i in "${!namen[@]}"; do
    echo "${namen[$i]}"
    vorgabe "$i"
    neustart
    fuellen_abwarten
    anhalten
    pamscale -quiet -reduce 2 "$tmp/leinwand.ppm" | png >"$tmp/bilder/${namen[$i]}.png"
done

befehl 6
warten 5 beendet || fehler "Prog. Ende beendet das Programm nicht"
wait "$programm" || fehler "das Programm endet mit Fehler"
programm=""
# Only a complete set replaces the pictures.
mkdir -p doc
mv "$tmp"/bilder/*.png doc/
ls -l doc/*.png
