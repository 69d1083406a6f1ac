#!/usr/bin/env bash
# Configures (first time) and builds incrementally into build/ (or $KETRA_BUILD_DIR).
# Plain arguments are target names: scripts/build.sh ketra-cli common_tests
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KETRA_BUILD_DIR:-build}
launcher=()
# A compiler cache, where one is installed, makes rebuilds in a second work tree cheap.
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${KETRA_BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" >/dev/null
fi
args=()
prev=""
for a in "$@"; do
    case "$a" in
        -*) args+=("$a") ;;
        *) if [ "$prev" = "--target" ] || [ "$prev" = "-t" ]; then args+=("$a"); else args+=(--target "$a"); fi ;;
    esac
    prev="$a"
done
cmake --build "$build_dir" -j "${KETRA_JOBS:-2}" "${args[@]}"
