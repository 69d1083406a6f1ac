#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when all are present.
# With --fuzz, also Clang and its runtimes (libFuzzer, the sanitizers) for the fuzz preset
# (scripts/fuzz.sh); the programs and the tests do not need them.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libqcustomplot-dev libxlsxwriter-dev
      libgtest-dev libgmock-dev libbenchmark-dev poppler-utils xvfb xauth xdotool libgl-dev python3
      fonts-dejavu-core qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql postgresql
      libsodium-dev libsqlite3-dev libpq-dev libssl-dev libdeflate-dev qt6-tools-dev qt6-l10n-tools tzdata)
case "${1:-}" in
    "") ;;
    --fuzz) pkgs+=(clang libclang-rt-dev) ;;
    *) echo "usage: scripts/deps.sh [--fuzz]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
