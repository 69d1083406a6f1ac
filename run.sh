#!/usr/bin/env bash
# The workstation's main job. Installs what is missing, builds, prepares the workspace (the program
# directory, with the analyser on port 2 played by the built-in simulator unless a device is
# configured) and starts the workstation there. Without a display it runs one whole analysis
# headless instead: `ketra-cli demo`. Arguments after `--` go to the program.
set -euo pipefail
cd "$(dirname "$0")"
root="$(pwd)"
scripts/deps.sh
# Only what is started and what the workspace gets; ./test.sh builds the rest into the same folder.
scripts/build.sh workstation
build="$root/${KETRA_BUILD_DIR:-build}"
workspace="${KETRA_WORKSPACE:-$root/workspace}"
first_run=no
[ -d "$workspace/Base_Pr" ] || first_run=yes
scripts/workspace.sh "$workspace" "$build"
if [ "$first_run" = yes ]; then
    echo "Workspace created: $workspace (port 2 = analyser simulator, see Base_Pr/ComPorts.txt)"
fi

program_args=()
if [ "${1:-}" = "--" ]; then
    shift
    program_args=("$@")
fi

cd "$workspace"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/src/ketra" "${program_args[@]}"
fi
echo "No display: running one whole analysis headless (ketra-cli demo) in $workspace"
exec "$build/src/cli/ketra-cli" demo
