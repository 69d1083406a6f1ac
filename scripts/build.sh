#!/usr/bin/env bash
# Configures (first time) and builds incrementally. The preset is $KETRA_PRESET (dev, asan, tsan,
# release; default dev), its build directory build/ (dev) or build-<preset>/, or $KETRA_BUILD_DIR.
# Plain arguments are target names: scripts/build.sh ketra-cli common_tests
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${KETRA_PRESET:-dev}
default_dir=build
[ "$preset" = dev ] || default_dir=build-$preset
build_dir=${KETRA_BUILD_DIR:-$default_dir}
configure=(-B "$build_dir")
[ -z "${KETRA_BUILD_TYPE:-}" ] || configure+=(-DCMAKE_BUILD_TYPE="$KETRA_BUILD_TYPE")
# A compiler cache, where one is installed, makes rebuilds in a second work tree cheap.
if command -v ccache >/dev/null 2>&1; then
    configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build_dir/build.ninja" ]; then
    log=$(mktemp)
    if ! cmake --preset "$preset" "${configure[@]}" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "scripts/build.sh: configuring $build_dir with the preset $preset failed (see above)" >&2
        exit 1
    fi
    rm -f "$log"
fi
# The build runs the test programs once to list their tests; a Qt program without a runtime folder
# of the user's says so on the terminal each time. A private one for the length of the build.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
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
