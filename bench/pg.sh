#!/bin/bash
# Starts a private PostgreSQL server (its own data and socket folder, a free
# port, reachable only through the socket), runs velmar-bench generate, run
# and terminals against a new database on it, and stops it.
#
#   bench/pg.sh [BUILD_DIR]
# Sizes from the environment: ROOMS (300), DAYS (365), SEED (1),
# START (2026-01-01), REPEAT (3; 0 leaves run out), TERMINALS (8, or a list
# such as "1 2 4 8 16": each count on a fresh copy of the generated
# database), SECONDS (60).
# OPTIONS: extra "--option Key=Value" arguments for generate.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMAR_BUILD_DIR:-$here/build}}
bench=$build/bin/velmar-bench
[ -x "$bench" ] || { echo "pg.sh: $bench not built" >&2; exit 1; }

ROOMS=${ROOMS:-300} DAYS=${DAYS:-365} SEED=${SEED:-1} START=${START:-2026-01-01}
REPEAT=${REPEAT:-3} TERMINALS=${TERMINALS:-8} SECONDS_=${SECONDS:-60}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bin" ] && [ -x "$bin/initdb" ] || { echo "pg.sh: the PostgreSQL server is not installed (package postgresql)" >&2; exit 1; }

# The server programs refuse to run as root: they run as postgres then.
as_server=()
if [ "$(id -u)" = 0 ]; then as_server=(runuser -u postgres --); fi

dir=$(mktemp -d /tmp/velmar-bench-pg-XXXXXX)
program=$(mktemp -d /tmp/velmar-bench-prog-XXXXXX)
[ ${#as_server[@]} -eq 0 ] || chown postgres: "$dir"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir" "$program"
}
trap stop EXIT

"${as_server[@]}" "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C >/dev/null
"${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -w -t 60 -l "$dir/server.log" \
    -o "-k $dir -p $port -c listen_addresses=" start >/dev/null
"${as_server[@]}" "$bin/createdb" -h "$dir" -p "$port" -U postgres velmar_bench

url="postgresql://postgres@/velmar_bench?host=$dir&port=$port"
echo "== generate ($ROOMS rooms, $DAYS days, seed $SEED)"
# shellcheck disable=SC2086
"$bench" generate --rooms "$ROOMS" --days "$DAYS" --seed "$SEED" --start "$START" \
    --program "$program" ${OPTIONS:-} "$url"
if [ "$REPEAT" != 0 ]; then
    echo "== run"
    "$bench" run --repeat "$REPEAT" --program "$program" "$url"
fi
status=0
for n in $TERMINALS; do
    # Every count starts from the generated hotel as it was.
    copy=velmar_bench_t$n
    "${as_server[@]}" "$bin/createdb" -h "$dir" -p "$port" -U postgres -T velmar_bench "$copy"
    echo "== terminals ($n terminals, $SECONDS_ s; load $(cut -d' ' -f1-3 /proc/loadavg))"
    "$bench" terminals --terminals "$n" --seconds "$SECONDS_" --program "$program" \
        "postgresql://postgres@/$copy?host=$dir&port=$port" || status=1
    "${as_server[@]}" "$bin/dropdb" -h "$dir" -p "$port" -U postgres "$copy"
done
exit $status
