#!/usr/bin/env bash
# Stops and restarts of a run, many times, on a real X server (Xvfb): in a fresh workspace the
# workstation measures the background on the analyser simulator; each run is stopped ("стоп", or
# Ctrl+F9 with the port reset) in the cleaning, the accumulation, the rest or the sweep, and started
# again (Ctrl+F1 or the "Фон" zone) 0 to 3 s later. The last run is left to finish and the protocol
# must hold its curve. Fails when the program ends, its window goes, or it reports a sanitizer
# error or a failed check; every step is written to the events file.
# Usage: scripts/gui-stop-restart.sh [BUILD_DIR] [CYCLES]   (needs xvfb-run and xdotool)
#   KETRA_PRESET=asan scripts/build.sh ketra ketra_screen_grab ketra-cli
#   scripts/gui-stop-restart.sh build-asan 100
# KETRA_STRESS_SPEED: the simulator's speed-up (default 1, the analyser's own pace: a cycle takes up
# to 30 s). KETRA_STRESS_SEED: the seed of the timings, to repeat a sequence. KETRA_STRESS_OUT: where
# the events, the program's output and the pictures of the messages go (default: a new temporary
# folder, kept).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cycles="${2:-20}"
speed="${KETRA_STRESS_SPEED:-1}"
xd_name=gui-stop-restart
xd_key_delay=40
# shellcheck source=scripts/xvfb-driver.sh
. "$root/scripts/xvfb-driver.sh"
xd_require_tools
if [ -z "${KETRA_STRESS_INNER:-}" ]; then
    export KETRA_STRESS_INNER=1
    # The whole run is bounded: a cycle takes at most 30 s of analyser time and a few seconds more.
    limit=$(awk -v c="$cycles" -v s="$speed" 'BEGIN { printf "%d", 180 + c * (6 + 30 / s) }')
    exec timeout "$limit" xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$build" "$cycles"
fi

out="${KETRA_STRESS_OUT:-$(mktemp -d /tmp/gui-stop-restart.XXXXXX)}"
mkdir -p "$out/shots"
xd_workspace
export KETRA_COM2="sim:speed=$speed,seed=3"
grab="$build/tests/shell/ketra_screen_grab"
events="$out/events.log"
RANDOM="${KETRA_STRESS_SEED:-1}"

ev() { echo "$(date -u +%T.%3N) $*" | tee -a "$events"; }
fail() {
    ev "FAILED: $*"
    echo "gui-stop-restart: the program's output (last lines of $out/ketra.log):" >&2
    tail -40 "$out/ketra.log" >&2 || true
    exit 1
}
# Sleeps $1 ms; with "analyser", $1 ms of the simulator's time.
ms() { sleep "$(awk -v m="$1" -v s="${2:+$speed}" 'BEGIN { printf "%.3f", m / 1000 / (s ? s : 1) }')"; }
mainwin() { xdotool search --onlyvisible --name "Анализ и измерение" 2>/dev/null | head -1; }
check() {
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; fail "the program ended with status $status ($*)"; }
    [ -n "$(mainwin)" ] || fail "the main window is gone ($*)"
    if grep -qE "Sanitizer|runtime error:|Assertion .* failed|terminate called" "$out/ketra.log"; then
        fail "the program reported an error ($*)"
    fi
}
# Answers every open message with its default button; a picture of each is kept.
messages=0
answer() {
    local id
    for id in $(xdotool search --onlyvisible --name '^(Сообщение|Вопрос|Ketra-4\.4)( — Ketra-4\.4)?$' 2>/dev/null); do
        messages=$((messages + 1))
        "$grab" "$out/shots/message-$messages.png" "$id" 2>/dev/null || true
        ev "message: $(xdotool getwindowname "$id" 2>/dev/null || echo '?') (shots/message-$messages.png)"
        xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key Return || true
        sleep 0.3
    done
}
# The measurement panel sits at the right edge of the main window.
click() {
    local main width
    main=$(mainwin)
    [ -n "$main" ] || return 0
    width=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^WIDTH=//p')
    xdotool mousemove --window "$main" $((width - $1)) "$2" click 1
}
stop_button() { click 105 461; }
start() {
    if ((RANDOM % 2)); then keys "$(mainwin)" ctrl+F1; else click 76 165; fi
}

cd "$ws"
ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    "$build/src/ketra" >"$out/ketra.log" 2>&1 &
pid=$!

ev "the workstation in $ws, simulator speed $speed, $cycles cycles, events in $events"
keys "$(window "начало работы")" Escape
main=$(window "Анализ и измерение")
keys "$main" ctrl+n
list=$(window "СПИСОК МЕТОДИК")
sleep 1
keys "$list" Return
params=$(window "Ввод параметров")
sleep 1
# Row 5 holds the accumulation time: 2 s, so that the stages last 2, 2, 16 s and the sweep 29 s.
keys "$params" Down Down Down Down 2 Return Return
keys "$main" F7
keys "$(window "Сообщение")" Return
check "measurement mode"

# When the stop comes after a start, in ms of analyser time: in the cleaning, the accumulation, the
# rest or the sweep.
stop_after() {
    case $(($1 % 4)) in
        0) echo $((RANDOM % 2000)) ;;
        1) echo $((2000 + RANDOM % 2000)) ;;
        2) echo $((4000 + RANDOM % 16000)) ;;
        3) echo $((20200 + RANDOM % 6000)) ;;
    esac
}
start
for ((c = 1; c <= cycles; c++)); do
    run_ms=$(stop_after $((c + RANDOM % 4)))
    gap_ms=$((RANDOM % 3001))
    ((RANDOM % 4)) || gap_ms=$((RANDOM % 50))
    how="стоп"
    ((RANDOM % 4)) || how="Ctrl+F9"
    ms "$run_ms" analyser
    check "cycle $c, before the stop"
    answer
    if [ "$how" = "стоп" ]; then stop_button; else keys "$(mainwin)" ctrl+F9; fi
    ms "$gap_ms"
    check "cycle $c, after the stop"
    answer
    start
    ev "cycle $c: stopped by $how $run_ms ms into the run, started again $gap_ms ms later"
    sleep 0.3
    check "cycle $c, after the start"
done

ev "the last run goes to its end"
protocol=""
last_limit=$(awk -v s="$speed" 'BEGIN { printf "%d", 20 + 60 / s }')
for ((waited = 0; waited < last_limit; waited++)); do
    sleep 1
    check "the last run"
    if xdotool search --onlyvisible --name '^Сообщение' >/dev/null 2>&1; then
        answer
        protocol=$(find "$ws/Base_Pr/Base" -maxdepth 1 -iname 'noname*.doc' | head -1)
        break
    fi
done
[ -n "$protocol" ] || fail "the last run did not finish"
count=$("$build/src/cli/ketra-cli" show "$protocol" --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["curveCount"])')
[ "$count" = "1" ] || fail "the protocol holds $count curves after the last run, expected the background"
check "the end"
ev "ok: $cycles stops and restarts, $messages messages answered; the last run is in $(basename "$protocol")"
