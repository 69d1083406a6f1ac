# Shared by the scripts that drive the workstation on a virtual X server with xdotool; sourced, not
# run. The caller sets `root` and `build`, and `xd_name` (the script's name in messages) before
# sourcing; `xd_key_delay` (ms between keys) may be set too.

# Stops with status 2 unless xvfb-run and xdotool are installed.
xd_require_tools() {
    local tool
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "$xd_name: $tool is missing" >&2; exit 2; }
    done
}

# A fresh workspace in `ws`, removed at exit together with the program started as `pid`.
xd_workspace() {
    ws="$(mktemp -d)"
    pid=""
    trap xd_cleanup EXIT
    "$root/scripts/workspace.sh" "$ws" "$build" >/dev/null
}
xd_cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$ws"
}

# Waits (bounded) for a window whose title holds $1 and prints its id.
window() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | tail -1 || {
        echo "$xd_name: no window \"$1\"" >&2
        return 1
    }
}

# Sends keys to a window.
keys() {
    local id="$1"
    shift
    xdotool windowfocus --sync "$id"
    xdotool key --delay "${xd_key_delay:-80}" "$@"
}
