#!/usr/bin/env bash
# Pictures of "Архив результатов" for docs/: the archive of a fresh workspace after `ketra-cli demo`
# has run twice, with a trend of Pb for the sample "Demo"; and a control chart of a check sample from
# an archive of generated evaluations (the window tests' archive, made by archive_generate).
# Usage: scripts/archive-pictures.sh [BUILD_DIR]     (needs xvfb-run, xdotool and openbox)
# The clicks go to fixed places of the archive window moved to the screen's corner (1280x900, openbox):
# a changed layout needs new ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="${KETRA_ARCHIVE_SHOTS:-$root/docs}"
xd_name=archive-pictures
# shellcheck source=scripts/xvfb-driver.sh
. "$root/scripts/xvfb-driver.sh"
xd_require_tools
command -v openbox >/dev/null || { echo "$xd_name: openbox is missing" >&2; exit 2; }
if [ -z "${KETRA_ARCHIVE_INNER:-}" ]; then
    export KETRA_ARCHIVE_INNER=1
    exec timeout 600 xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$build"
fi
generated="$build/tests/archive_windows/generated-100k.sqlite"
"$build/tests/archive_windows/archive_generate" "$generated" 20000

xd_workspace
mkdir -p "$shots"
shots="$(cd "$shots" && pwd)"
grab="$build/tests/shell/ketra_screen_grab"
step() { echo "$xd_name: $*"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 1; }
wm=""
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; xd_cleanup' EXIT
sleep 1

cd "$ws"
step "ketra-cli demo, twice"
"$build/src/cli/ketra-cli" demo >/dev/null
"$build/src/cli/ketra-cli" demo >/dev/null

# Starts the program, opens the archive from the Данные menu and prints the archive window's id.
open_archive() {
    "$build/src/ketra" >"$ws/ketra.log" 2>&1 &
    pid=$!
    keys "$(window "начало работы")" Escape
    window "Анализ и измерение" >/dev/null
    sleep 1
    click 174 27   # Данные
    click 233 290  # Архив результатов
    local id
    id=$(window "Архив результатов")
    # Always in the same place, whatever the window manager chose.
    xdotool windowmove --sync "$id" 0 0 windowactivate --sync "$id"
    sleep 1
    echo "$id"
}
stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

step "the archive of the workspace"
archive=$(open_archive)
sleep 2
"$grab" "$shots/archive-window.png" "$archive"
step "a trend of Pb for the sample Demo"
click 175 134  # the third row: Pb
click 305 649  # Тренд
sleep 2
trend=$(window "Тренд: Pb")
"$grab" "$shots/archive-trend.png" "$trend"
stop_program

step "a control chart of the check sample КО-1 in the generated archive"
export KETRA_DB="sqlite:$generated"
archive=$(open_archive)
sleep 2
xdotool mousemove 135 49 click 1 type --delay 60 "КО-1"
xdotool mousemove 125 21 click 1 type --delay 60 "Pb"
xdotool key Return
sleep 3
click 175 94   # the first row
click 417 649  # Контрольная карта
sleep 3
chart=$(window "Контрольная карта: Pb")
"$grab" "$shots/archive-control-chart.png" "$chart"
stop_program
step "ok: pictures in $shots"
