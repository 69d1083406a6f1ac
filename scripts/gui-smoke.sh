#!/usr/bin/env bash
# Smoke run of the workstation on a real X server (Xvfb): in a fresh workspace it creates a protocol
# with Ctrl+N and the keyboard only, measures the background on the analyser simulator and checks
# that the protocol file holds the curve. Pictures of the method list, the parameter entry and the
# live measurement go to docs/ (or $KETRA_SMOKE_SHOTS).
# Usage: scripts/gui-smoke.sh [BUILD_DIR]      (needs xvfb-run and xdotool)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="${KETRA_SMOKE_SHOTS:-$root/docs}"
xd_name=gui-smoke
# shellcheck source=scripts/xvfb-driver.sh
. "$root/scripts/xvfb-driver.sh"
xd_require_tools
if [ -z "${KETRA_SMOKE_INNER:-}" ]; then
    # The whole run is bounded: a window that never appears must not hang the caller.
    export KETRA_SMOKE_INNER=1
    exec timeout 240 xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$build"
fi

xd_workspace
# Qt's programs want a runtime folder of the user's; without one each says so on the terminal.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
mkdir -p "$shots"
shots="$(cd "$shots" && pwd)"
# Port 2 of Port.dat is the simulator, five times faster than the analyser.
export KETRA_COM2="sim:speed=5,seed=3"
grab="$build/tests/shell/ketra_screen_grab"

step() { echo "gui-smoke: $*"; }

cd "$ws"
"$build/src/ketra" >"$ws/ketra.log" 2>&1 &
pid=$!

step "start dialog: no choice"
keys "$(window "начало работы")" Escape
main=$(window "Анализ и измерение")

step "Ctrl+N: the method list"
keys "$main" ctrl+n
list=$(window "СПИСОК МЕТОДИК")
sleep 1
"$grab" "$shots/measure-method-list.png" "$list"
keys "$list" Return

step "the parameter entry: accumulation time 5 s"
params=$(window "Ввод параметров")
sleep 1
"$grab" "$shots/measure-parameters.png" "$params"
# Row 5 holds the accumulation time; typing replaces the value, Enter ends the edit and confirms.
keys "$params" Down Down Down Down 5 Return Return

step "F7: measurement mode, port 2"
# The port opened is said in the status line, not in a box.
keys "$main" F7
sleep 2

step "Ctrl+F1: the background"
keys "$main" ctrl+F1
# Stages of 26 s and a sweep of 29 s at five times the speed: mid-sweep after about 8 s.
sleep 8
"$grab" "$shots/measure-live.png" "$main"

protocol=$(find "$ws/Base_Pr/Base" -maxdepth 1 -iname 'noname*.doc' | head -1)
[ -n "$protocol" ] || { echo "gui-smoke: no NoName protocol was created" >&2; exit 1; }
# A run that ends as planned says so in the status line: wait (bounded) for the stored curve.
count=0
for _ in $(seq 1 60); do
    count=$("$build/src/cli/ketra-cli" show "$protocol" --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["curveCount"])')
    [ "$count" = "1" ] && break
    sleep 1
done
sleep 1
"$grab" "$shots/measure-done.png" "$main"
if [ "$count" != "1" ]; then
    echo "gui-smoke: the protocol holds $count curves, expected the background" >&2
    exit 1
fi
# A sanitizer build writes its reports into the workstation's log, which goes with the workspace.
if grep -qE 'Sanitizer|runtime error:' "$ws/ketra.log"; then
    cat "$ws/ketra.log" >&2
    echo "gui-smoke: the workstation's sanitizer reported (above)" >&2
    exit 1
fi
step "the windows in English on this X server: no Russian text left"
if ! QT_QPA_PLATFORM=xcb KETRA_LANG=en "$build/tests/shell/english_windows_tests" >"$ws/english.log" 2>&1; then
    cat "$ws/english.log" >&2
    echo "gui-smoke: a window in English still shows Russian (above)" >&2
    exit 1
fi
step "ok: $(basename "$protocol") holds the background; pictures in $shots"
