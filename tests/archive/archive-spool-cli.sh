#!/usr/bin/env bash
# ketra-cli when results do not reach the archive, on one engine (sqlite, or postgresql on a server
# of its own that this script starts and stops):
#  - the spool cannot be written: the recording commands say "результаты записаны в протокол, но не
#    в архив: <reason>" and exit with 4, the protocol holds the results, and `db index` records it;
#  - three results waiting for archive A are not delivered into a scratch archive B by a one-off
#    `process --db B`, and reach A later; a run whose recordings all arrived says nothing of the spool;
#  - reading commands on a path that holds no archive say so, exit non-zero and create nothing;
#  - `db index` goes on past an unreadable file and exits non-zero;
#  - `db query --format csv` writes no text that a spreadsheet would run as a formula.
# Exit 77 (skipped) when no PostgreSQL server can be started.
set -euo pipefail
cli=$1
src=$2
engine=$3
work=$(mktemp -d /tmp/ketra-archive-spool-cli-XXXXXX)
pg_dir=""
cleanup() {
    if [ -n "$pg_dir" ]; then "$src/scripts/pg-test-server.sh" stop "$pg_dir"; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# Runs a command, keeping its exit code and stderr: "$code" and "$work/err".
run() { set +e; "$@" >"$work/out" 2>"$work/err"; code=$?; set -e; }

if [ "$engine" = postgresql ]; then
    if ! pg=$("$src/scripts/pg-test-server.sh" start); then
        echo "NO POSTGRESQL SERVER COULD BE STARTED: this test is skipped" >&2
        exit 77
    fi
    export KETRA_DB="${pg% *}"
    pg_dir="${pg#* }"
else
    export KETRA_DB="sqlite:$work/lab/archive.sqlite"
fi
count() { "$cli" db query --format json "$@" | python3 -c 'import json, sys; print(len(json.load(sys.stdin)))'; }

# ---- the spool cannot be written ----
ws=$work/ws
mkdir -p "$ws"
cp -r "$src/data/Base_Pr" "$ws/"
"$cli" make-example "$ws/p.doc" >/dev/null
"$cli" convert "$ws/p.doc" "$ws/curves.csv" >/dev/null
# A folder where the spool's lock file belongs: nothing can be appended to the spool.
mkdir -p "$ws/Base_Pr/archive-spool.jsonl.lock"
for command in "process p.doc" "new n.doc --method 1 --base $ws" \
               "import curves.csv --out i.doc --kinds background=1,sample=2,add1=3 --element Pb:-0.52:-0.32 --standard 1 --volumes 0.05 --potential-unit mV --current-unit uA --cell-volume 10 --base $ws"; do
    run bash -c "cd '$ws' && exec '$cli' $command"
    [ "$code" -eq 4 ] || fail "$command: exit $code, not 4: $(cat "$work/err")"
    grep -q "результаты записаны в протокол, но не в архив: .*archive-spool.jsonl.lock" "$work/err" ||
        fail "$command: no word of the spool: $(cat "$work/err")"
done
grep -q "Pb" "$ws/p.doc" || fail "the results are not in the protocol"
[ ! -e "$ws/Base_Pr/archive-spool.jsonl" ] || fail "something reached the spool"
rmdir "$ws/Base_Pr/archive-spool.jsonl.lock"
rows=$(count --element Pb --sample p 2>/dev/null || echo 0)
[ "$rows" -eq 0 ] || fail "a result reached the archive without the spool"
out=$("$cli" db index "$ws/p.doc" --base "$ws")
echo "$out" | grep -q "1 protocol files: 1 recorded" || fail "db index did not take the protocol in: $out"
rows=$(count --element Pb --sample p)
[ "$rows" -eq 1 ] || fail "after db index: $rows Pb results of p"
echo "a spool that cannot be written: exit 4 with the reason; db index recorded the protocol later"

# ---- a one-off --db takes only its own ----
mkdir -p "$work/one/Base_Pr"
for i in 1 2 3 4; do "$cli" make-example "$work/one/w$i.doc" >/dev/null; done
if [ "$engine" = postgresql ]; then
    "$src/scripts/pg-test-server.sh" pause "$pg_dir"
else
    mv "$work/lab" "$work/lab.away"
    echo "the archive's folder is away" >"$work/lab"
fi
for i in 1 2 3; do
    run bash -c "cd '$work/one' && exec '$cli' process w$i.doc"
    [ "$code" -eq 0 ] || fail "processing must go on without the archive: $(cat "$work/err")"
    grep -q "recordings wait in" "$work/err" || fail "no word of the waiting recording: $(cat "$work/err")"
done
scratch="sqlite:$work/scratch/archive.sqlite"
run bash -c "cd '$work/one' && exec '$cli' process w4.doc --db '$scratch'"
[ "$code" -eq 0 ] || fail "the one-off run: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the one-off run's own recording arrived, yet it says: $(cat "$work/err")"
rows=$(count --db "$scratch" --element Pb)
[ "$rows" -eq 1 ] || fail "the scratch archive holds $rows Pb results, not its own one"
"$cli" db status --db "$scratch" --base "$work/one" | grep -q "waiting for another archive: 3" ||
    fail "db status does not list the three waiting for the lab archive"
if [ "$engine" = postgresql ]; then
    "$src/scripts/pg-test-server.sh" resume "$pg_dir"
else
    rm "$work/lab"
    mv "$work/lab.away" "$work/lab"
fi
out=$("$cli" db sync --base "$work/one")
echo "$out" | grep -q "^3 sent" || fail "the lab archive did not get its three: $out"
rows=$(count --element Pb --sample-contains w)
[ "$rows" -eq 3 ] || fail "the lab archive holds $rows Pb results of w1..w3"
echo "a one-off --db took only its own recording; the lab archive got its three"

# ---- processes sharing a workspace ----
# Each one's recordings arrive (one may send another's): none says anything of the spool.
mkdir -p "$work/shared/Base_Pr"
for i in 1 2 3 4; do "$cli" make-example "$work/shared/s$i.doc" >/dev/null; done
for i in 1 2 3 4; do (cd "$work/shared" && exec "$cli" process "s$i.doc" >/dev/null 2>"$work/shared-$i.err") & done
for i in 1 2 3 4; do wait %$i || fail "process $i of the shared workspace"; done
for i in 1 2 3 4; do
    [ ! -s "$work/shared-$i.err" ] || fail "process $i says, though everything arrived: $(cat "$work/shared-$i.err")"
done
rows=$(count --element Pb --sample-contains s)
[ "$rows" -eq 4 ] || fail "four processes of one workspace left $rows Pb results"
echo "four processes sharing a workspace: everything arrived, nothing said"

# ---- where there is no archive ----
for command in "db status" "db verify" "db query" "db audit $ws/p.doc" "db trend --element Pb --sample p"; do
    for where in "sqlite:$work/none/archive.sqlite" "sqlite:$work/empty.sqlite"; do
        : >"$work/empty.sqlite"
        run "$cli" $command --db "$where" --base "$ws"
        [ "$code" -ne 0 ] || fail "$command on $where: exit 0"
        grep -q "no archive" "$work/err" || fail "$command on $where: $(cat "$work/err")"
    done
    [ ! -e "$work/none" ] || fail "$command created a folder"
    [ ! -s "$work/empty.sqlite" ] || fail "$command wrote into an empty file"
done
echo "reading commands where there is no archive: refused, nothing created"

# ---- db index past an unreadable file ----
mkdir -p "$work/old"
"$cli" make-example "$work/old/a.doc" >/dev/null
echo "not a protocol" >"$work/old/b.doc"
cp "$work/old/a.doc" "$work/old/c.doc"
run "$cli" db index "$work/old" --base "$ws"
[ "$code" -eq 1 ] || fail "db index with an unreadable file: exit $code"
grep -q "3 protocol files: 1 recorded, 1 already in the archive, 1 unreadable" "$work/out" ||
    fail "db index did not go on: $(cat "$work/out")"
echo "db index: went on past the unreadable file, exit 1"

# ---- CSV without formulas ----
mkdir -p "$work/f"
"$cli" make-example "$work/f/=cmd.doc" >/dev/null
(cd "$work/f" && "$cli" process "=cmd.doc" >/dev/null)
"$cli" db query --format csv --sample "=cmd" | grep -q ",'=cmd," || fail "a formula in the CSV"
echo "archive-spool-cli ($engine): passed"
