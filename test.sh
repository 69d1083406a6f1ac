#!/usr/bin/env bash
# Installs what is missing, builds (the dev preset unless $KETRA_PRESET names another), and runs
# every test through CTest. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
preset=${KETRA_PRESET:-dev}
default_dir=build
[ "$preset" = dev ] || default_dir=build-$preset
cd "${KETRA_BUILD_DIR:-$default_dir}"
# Tests labelled "realtime" measure wall-clock rates; run them on a quiet machine with `ctest -L realtime`.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2 -LE realtime "$@"
