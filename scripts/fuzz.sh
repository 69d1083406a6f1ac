#!/usr/bin/env bash
# Fuzzes one target with libFuzzer for SECONDS seconds: installs Clang when missing, builds the fuzz
# preset (build-fuzz/, or $KETRA_FUZZ_BUILD_DIR) as far as that target needs, and runs it on its
# seed corpus. New inputs it finds go to a working corpus beside the build, so the next run goes on
# from there; the seed folder fuzz/corpus/TARGET is only read. Exits non-zero when the target
# crashed, leaked, timed out or ran out of memory, naming the input that did it.
# Usage: scripts/fuzz.sh TARGET SECONDS      (TARGET: a folder name under fuzz/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
usage() {
    echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
    echo "targets: $(ls fuzz/corpus | tr '\n' ' ')" >&2
    exit 2
}
[ $# -eq 2 ] || usage
target=$1
seconds=$2
case "$target" in ""|*/*|.*) usage ;; esac
[ -d "fuzz/corpus/$target" ] || { echo "scripts/fuzz.sh: no fuzz target $target" >&2; usage; }
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "scripts/fuzz.sh: SECONDS is a whole number above 0, not \"$seconds\"" >&2; usage; }

scripts/deps.sh --fuzz
build="${KETRA_FUZZ_BUILD_DIR:-build-fuzz}"
KETRA_PRESET=fuzz KETRA_BUILD_DIR="$build" scripts/build.sh "$target"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

work="$build/fuzz-work/$target"
findings="$build/fuzz-findings/$target"
mkdir -p "$work" "$findings"
before=$(ls "$findings" | wc -l)
set +e
"$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target"
status=$?
set -e
if [ $status -ne 0 ]; then
    echo "scripts/fuzz.sh: $target failed (exit $status). The input that did it:" >&2
    ls -t "$findings" | head -n $(( $(ls "$findings" | wc -l) - before )) | sed "s|^|  $findings/|" >&2
    echo "Replay it with: $build/fuzz/$target FILE" >&2
    exit $status
fi
echo "scripts/fuzz.sh: $target ran $seconds s without a finding"
