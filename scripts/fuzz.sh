#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build directory and
# runs each for a bounded time, side by side. Usage: fuzz.sh BUILD_DIR SECONDS
# Any crash or sanitizer report fails; its input is kept as BUILD_DIR/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/fuzz}"
sekunden="${2:-20}"

cmake -S tests/fuzz -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

starten() {  # name, extra options...
    local name="$1"; shift
    local korpus="$dir/korpus_$name"
    rm -rf "$korpus" && mkdir -p "$korpus"
    "$dir/$name" -max_total_time="$sekunden" -print_final_stats=1 \
        -artifact_prefix="$dir/" "$@" "$korpus" >"$dir/$name.log" 2>&1
}

starten fuzz_zahl_lesen -dict=tests/fuzz/zahl.dict & zahl=$!
starten fuzz_dateipfad & pfad=$!
starten fuzz_namen & namen=$!
starten fuzz_protokoll & protokoll=$!

fehler=0
for paar in "fuzz_zahl_lesen:$zahl" "fuzz_dateipfad:$pfad" "fuzz_namen:$namen" "fuzz_protokoll:$protokoll"; do
    name="${paar%%:*}"
    if wait "${paar##*:}"; then
        echo "$name: $(grep -m1 -o 'Done [0-9]* runs' "$dir/$name.log" || echo 'ok')"
    else
        fehler=1
        echo "$name: FEHLER" >&2
        tail -n 40 "$dir/$name.log" >&2
    fi
done
exit "$fehler"
