#!/usr/bin/env bash
# Builds the Debian package from the tree as a packager would: a plain Release configure (no tests,
# benchmarks or fuzz targets, so neither GoogleTest nor Google Benchmark is needed), cpack -G DEB,
# and lintian when it is installed. The last line printed is the path of the .deb.
# Usage: scripts/package.sh [BUILD_DIR]   (default build-package/)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# CPack's dependency computation runs dpkg-shlibdeps and file.
for p in dpkg-dev file; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        sudo_cmd=""
        [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
        DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "$p" >/dev/null
    fi
done
build="${1:-build-package}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKETRA_BUILD_TESTS=OFF -DKETRA_BUILD_BENCHMARKS=OFF -DKETRA_BUILD_FUZZ=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${KETRA_JOBS:-2}" >&2
rm -f "$build"/ketra_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(ls "$build"/ketra_*.deb)
if command -v lintian >/dev/null 2>&1; then
    # Errors fail the package; warnings are shown.
    lintian --fail-on error "$deb" >&2
fi
realpath "$deb"
