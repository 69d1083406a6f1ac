#!/usr/bin/env bash
# Configures (first time) and builds incrementally into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KETRA_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${KETRA_BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$build_dir" -j "${KETRA_JOBS:-2}" "$@"
