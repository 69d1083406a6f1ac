#!/usr/bin/env bash
# Installs what is missing, builds, and shows the example protocol.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec "${KETRA_BUILD_DIR:-build}/src/cli/ketra-cli" show data/Base_Pr/Base/exm.dat "$@"
