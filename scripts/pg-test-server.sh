#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a cluster made with initdb in a temporary folder,
# started with pg_ctl on a free port of the loopback address, trusting local connections of the
# role "ketra" (nothing outside this machine reaches it).
#   scripts/pg-test-server.sh start         prints "URL FOLDER" of a running server
#   scripts/pg-test-server.sh stop FOLDER   stops it and removes the folder
#   scripts/pg-test-server.sh pause FOLDER / resume FOLDER   stops and starts it, keeping its data
# As root the server runs as the user "postgres" (PostgreSQL refuses to run as root).
set -euo pipefail
bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then bindir=$d; break; fi
done
if [ -z "$bindir" ]; then
    echo "pg-test-server: no PostgreSQL server binaries (Debian: postgresql)" >&2
    exit 1
fi
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
pg_ctl_in() {
    local dir=$1; shift
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" "$@"
}
case "${1:-}" in
start)
    dir=$(mktemp -d /tmp/ketra-pg-XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if ! as_owner "$bindir/initdb" -D "$dir/data" -U ketra -A trust -E UTF8 --no-locale --no-sync \
            >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        exit 1
    fi
    {
        echo "port = $port"
        echo "listen_addresses = '127.0.0.1'"
        echo "unix_socket_directories = '$dir'"
        echo "fsync = off"
        echo "max_connections = 60"
    } >>"$dir/data/postgresql.conf"
    if ! pg_ctl_in "$dir" -w -t 60 start >/dev/null; then
        cat "$dir/server.log" >&2 || true
        rm -rf "$dir"
        exit 1
    fi
    echo "$port" >"$dir/port"
    echo "postgresql://ketra@127.0.0.1:$port/postgres $dir"
    ;;
stop)
    dir=${2:?folder}
    [ -d "$dir/data" ] && pg_ctl_in "$dir" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
pause)
    pg_ctl_in "${2:?folder}" -m fast -w stop >/dev/null
    ;;
resume)
    pg_ctl_in "${2:?folder}" -w -t 60 start >/dev/null
    ;;
*)
    echo "usage: $0 start | stop FOLDER | pause FOLDER | resume FOLDER" >&2
    exit 2
    ;;
esac
