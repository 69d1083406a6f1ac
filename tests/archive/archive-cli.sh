#!/usr/bin/env bash
# ketra-cli and the archive as a lab uses them, on one engine (sqlite, or postgresql on a server
# of its own that this script starts and stops):
#  - two workstations (two processes) process protocols into one archive at once: every result is
#    there once, and the audit chain holds;
#  - `db index` over a folder records each protocol once however often it runs;
#  - postgresql: the server stopped in the middle: what is processed meanwhile waits in the spool,
#    and `db sync` sends it once the server is back;
#  - processes killed while recording leave the archive whole;
#  - `process` prints the entry its results got, `db verify` prints the chain's head, and a paper
#    anchor (entry and the first digits of its hash) is checked by `db verify --entry --hash`;
#  - an audit entry changed behind the program's back makes `db verify` fail naming it (sqlite).
# Exit 77 (skipped) when no PostgreSQL server can be started.
set -euo pipefail
cli=$1
src=$2
engine=$3
work=$(mktemp -d /tmp/ketra-archive-cli-XXXXXX)
pg_dir=""
cleanup() {
    if [ -n "$pg_dir" ]; then "$src/scripts/pg-test-server.sh" stop "$pg_dir"; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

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

# Two workstations, each with its own workspace (and spool), twelve protocols each, at once.
per=12
for ws in a b; do
    mkdir -p "$work/$ws/Base_Pr"
    for i in $(seq 1 $per); do "$cli" make-example "$work/$ws/p$i.doc" >/dev/null; done
done
for ws in a b; do
    (cd "$work/$ws" && for i in $(seq 1 $per); do "$cli" process "p$i.doc" >/dev/null || exit 1; done) &
done
wait %1 || fail "workstation a"
wait %2 || fail "workstation b"
rows=$(count --element Pb)
[ "$rows" -eq $((2 * per)) ] || fail "expected $((2 * per)) Pb results, found $rows"
# Each processing once: distinct recordings, one Pb row each.
dup=$("$cli" db query --element Pb --format json | python3 -c '
import json, sys
rows = json.load(sys.stdin)
print(len(rows) - len({(r["protocolPath"], r["recordedAt"]) for r in rows}))')
[ "$dup" -eq 0 ] || fail "a result is there twice"
"$cli" db verify || fail "the audit chain does not hold after two workstations"
for ws in a b; do [ ! -s "$work/$ws/Base_Pr/archive-spool.jsonl" ] || fail "workstation $ws left a spool"; done
echo "two workstations: $rows Pb results, each once; the audit chain holds"

# The anchor of a result: printed by process, found again by verify --entry --hash.
"$cli" make-example "$work/a/anchor.doc" >/dev/null
line=$(cd "$work/a" && "$cli" process anchor.doc | grep "^Архив: запись № ") || fail "process printed no entry"
seq=$(echo "$line" | sed -E 's/^Архив: запись № ([0-9]+) · ([0-9a-f]{6})…$/\1/')
short=$(echo "$line" | sed -E 's/^Архив: запись № ([0-9]+) · ([0-9a-f]{6})…$/\2/')
[ -n "$seq" ] && [ "$seq" != "$line" ] || fail "the entry line does not read: $line"
head=$("$cli" db verify | grep "^head: entry ") || fail "verify printed no head"
echo "$head" | grep -Eq "^head: entry $seq [0-9a-f]{64}$" || fail "the head is not the entry just made: $head / $line"
"$cli" db verify --entry "$seq" --hash "$short" >/dev/null || fail "the anchor $seq $short is not confirmed"
wrong=$(printf '%06x' $(( (16#$short + 1) % 16777216 )))
if "$cli" db verify --entry "$seq" --hash "$wrong" >/dev/null 2>&1; then fail "a wrong anchor was confirmed"; fi
echo "anchor: $line, $head"

# Report 2 names that entry for the protocol's bytes as they are now; a copy changed since, or an
# archive that holds no such recording (none at all: nothing is created), names none.
pdfline() { pdftotext "$1" - | tr -s ' ' | grep -c "^Архив: запись № " || true; }
(cd "$work/a" && "$cli" report anchor.doc --report 2 --pdf "$work/anchor.pdf" >/dev/null) || fail "report of anchor.doc"
pdftotext "$work/anchor.pdf" - | tr -s ' ' | grep -qxF "$line" || fail "report 2 does not name $line"
[ "$(pdfline "$work/anchor.pdf")" -eq 1 ] || fail "report 2 names more than its entry"
sed '15s/^15\.03\.2024/16.03.2024/' "$work/a/anchor.doc" >"$work/a/changed.doc"
cmp -s "$work/a/anchor.doc" "$work/a/changed.doc" && fail "the copy was not changed"
(cd "$work/a" && "$cli" report changed.doc --report 2 --pdf "$work/changed.pdf" >/dev/null) || fail "report of changed.doc"
pdftotext "$work/changed.pdf" - | grep -q "16.03.2024" || fail "the changed copy was not reported"
[ "$(pdfline "$work/changed.pdf")" -eq 0 ] || fail "report 2 names an entry for bytes the archive never got"
"$cli" report "$work/a/anchor.doc" --report 2 --db "sqlite:$work/none/archive.sqlite" --pdf "$work/none.pdf" >/dev/null ||
    fail "report with an archive that is not there"
[ "$(pdfline "$work/none.pdf")" -eq 0 ] || fail "report 2 names an entry of an archive that is not there"
[ ! -e "$work/none" ] || fail "the report created an archive"
echo "report 2: $line for the recorded bytes, nothing for changed ones or another archive"

# A receipt that cannot be kept (a folder in its place) leaves the recording stored, and is said once.
mkdir -p "$work/noreceipt/archive-receipts.tsv"
chmod 700 "$work/noreceipt"
"$cli" make-example "$work/a/receipt.doc" >/dev/null
(cd "$work/a" && KETRA_CONFIG_DIR="$work/noreceipt" "$cli" process receipt.doc >/dev/null 2>"$work/receipt.err") ||
    fail "process failed when only its receipt could not be kept"
said=$(grep -c "the receipt of the recording could not be kept" "$work/receipt.err" || true)
[ "$said" -eq 1 ] || fail "the lost receipt was said $said times: $(cat "$work/receipt.err")"
"$cli" db query --format json | grep -q "receipt.doc" || fail "the recording whose receipt was lost is not stored"
echo "lost receipt: said once, recording stored"

# Indexing a folder: once, however often.
mkdir -p "$work/old/sub"
for i in 1 2 3; do "$cli" make-example "$work/old/sub/o$i.doc" >/dev/null; done
"$cli" make-example "$work/old/other.DOC" >/dev/null
echo "not a protocol" >"$work/old/broken.doc"
# The unreadable file makes each run exit with 1, after it went on past it.
out=$("$cli" db index "$work/old" --base "$work/a") && fail "db index passed over an unreadable file"
echo "$out"
# The four example files have the same bytes: one is recorded, the others are known by their hash.
echo "$out" | grep -q "5 protocol files: 1 recorded, 3 already in the archive, 1 unreadable" || fail "first index"
out=$("$cli" db index "$work/old" --base "$work/a") && fail "db index passed over an unreadable file"
echo "$out" | grep -q "5 protocol files: 0 recorded, 4 already in the archive, 1 unreadable" || fail "second index"
out=$("$cli" db index "$work/old" --reprocess --base "$work/a") && fail "db index passed over an unreadable file"
echo "$out" | grep -q "0 results differ" || fail "reprocessing the example changed its results: $out"

# Killed while recording: the archive stays whole and its chain holds; what was told to it is in
# the database or in the spool (a line cut short is set aside by sync, never sent half).
mkdir -p "$work/k/Base_Pr"
for i in 1 2 3 4 5 6; do
    "$cli" make-example "$work/k/k$i.doc" >/dev/null
    (cd "$work/k" && exec "$cli" process "k$i.doc" >/dev/null 2>&1) &
    pid=$!
    sleep "0.0$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
"$cli" db sync --base "$work/k" >/dev/null || fail "sync after the kills"
"$cli" db verify || fail "the audit chain after processes were killed"
if [ "$engine" = sqlite ]; then
    python3 -c 'import sqlite3, sys; r = sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0]; sys.exit(r != "ok")' \
        "$work/lab/archive.sqlite" || fail "the SQLite file is damaged after the kills"
fi
echo "processes killed while recording: the archive is whole"

if [ "$engine" = postgresql ]; then
    # The server goes away in the middle of the day.
    "$src/scripts/pg-test-server.sh" pause "$pg_dir"
    (cd "$work/a" && "$cli" make-example late.doc >/dev/null && "$cli" process late.doc >/dev/null 2>"$work/late.err") ||
        fail "processing must go on without the archive"
    grep -q "recordings wait in" "$work/late.err" || fail "no word of the spool: $(cat "$work/late.err")"
    [ -s "$work/a/Base_Pr/archive-spool.jsonl" ] || fail "nothing in the spool"
    if "$cli" db status --base "$work/a" >/dev/null 2>&1; then fail "status without a server"; fi
    "$src/scripts/pg-test-server.sh" resume "$pg_dir"
    out=$("$cli" db sync --base "$work/a")
    echo "$out"
    echo "$out" | grep -q "^1 sent, 0 were there already, 0 still waiting" || fail "sync"
    rows=$(count --element Pb --sample late)
    [ "$rows" -eq 1 ] || fail "the result processed during the outage is not there once ($rows)"
    out=$("$cli" db sync --base "$work/a")
    echo "$out" | grep -q "^0 sent" || fail "a second sync sent again"
    "$cli" db verify || fail "the audit chain after the outage"
    echo "server stopped: the spool kept the result and sync sent it once"
else
    # Tampering is named.
    python3 - "$work/lab/archive.sqlite" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("UPDATE audit_entries SET detail = 'Pb = 0' WHERE seq = 5")
c.commit()
PY
    if out=$("$cli" db verify 2>&1); then fail "verify passed an altered entry"; fi
    echo "$out" | grep -q "audit entry 5 " || fail "verify did not name entry 5: $out"
    echo "an altered entry: $out"
fi
echo "archive-cli ($engine): passed"
