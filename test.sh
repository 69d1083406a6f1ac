#!/usr/bin/env bash
# Installs what is missing, builds (the dev preset unless $KETRA_PRESET names another), and runs
# every test through CTest. Arguments go to ctest. Without arguments, the smoke run of the
# workstation on an X server follows when xvfb-run and xdotool are there.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
preset=${KETRA_PRESET:-dev}
default_dir=build
[ "$preset" = dev ] || default_dir=build-$preset
# A queued call's suppression names the posting thread's stack, which a long history keeps restorable.
case "$preset" in
    asan) export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" ;;
    tsan) export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 history_size=7 suppressions=$PWD/tests/tsan.supp}" ;;
esac
build="${KETRA_BUILD_DIR:-$default_dir}"
# Tests labelled "realtime" measure wall-clock rates; run them on a quiet machine with `ctest -L realtime`.
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2 -LE realtime "$@")
if [ $# -eq 0 ] && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    # Bounded inside the script; its pictures stay in the build folder.
    KETRA_SMOKE_SHOTS="$build/gui-smoke" scripts/gui-smoke.sh "$build"
fi
