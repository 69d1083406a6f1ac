#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
cd "${KETRA_BUILD_DIR:-build}"
# Tests labelled "realtime" measure wall-clock rates; run them on a quiet machine with `ctest -L realtime`.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2 -LE realtime "$@"
