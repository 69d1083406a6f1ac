#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest, then the smoke run of the
# workstation on an X server when xvfb-run and xdotool are there (and no CTest arguments were given).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
build="${KETRA_BUILD_DIR:-build}"
# Tests labelled "realtime" measure wall-clock rates; run them on a quiet machine with `ctest -L realtime`.
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2 -LE realtime "$@")
if [ $# -eq 0 ] && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    # Bounded inside the script; its pictures stay in the build folder.
    KETRA_SMOKE_SHOTS="$build/gui-smoke" scripts/gui-smoke.sh "$build"
fi
