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
# Whatever the programs under test keep in the user's configuration (the archive's signing key and
# receipts) goes into the build tree, never into the user's own.
export KETRA_CONFIG_DIR="${KETRA_CONFIG_DIR:-$PWD/$build/tests/user-config}"
# The tests read the Russian interface, whatever the machine's locale; those of the English one ask
# for it themselves.
export KETRA_LANG=ru
# The archive's tests run on PostgreSQL too, against a throwaway server started here and stopped at
# the end; where none can be started they skip, and this says so.
pg_dir=""
pg_log=$(mktemp)
stop_pg() {
    if [ -n "$pg_dir" ]; then scripts/pg-test-server.sh stop "$pg_dir"; fi
    rm -f "$pg_log"
}
trap stop_pg EXIT
if pg=$(scripts/pg-test-server.sh start 2>"$pg_log"); then
    export KETRA_TEST_PG_URL="${pg% *}"
    pg_dir="${pg#* }"
    echo "PostgreSQL test server: $KETRA_TEST_PG_URL"
else
    cat "$pg_log" >&2 || true
    echo "########################################################################" >&2
    echo "## NO POSTGRESQL SERVER COULD BE STARTED: the archive's PostgreSQL    ##" >&2
    echo "## tests are SKIPPED in this run (see the reason above).              ##" >&2
    echo "########################################################################" >&2
fi
# Tests labelled "realtime" measure wall-clock rates; run them on a quiet machine with `ctest -L realtime`.
# The archive's long load run (label "load") takes minutes: `ctest -L load`.
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2 -LE 'realtime|load' "$@")
if [ $# -eq 0 ] && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    # Bounded inside the script; its pictures stay in the build folder.
    KETRA_SMOKE_SHOTS="$build/gui-smoke" scripts/gui-smoke.sh "$build"
fi
