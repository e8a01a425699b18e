#!/usr/bin/env bash
# Installs, builds and runs every test: embedded Firebird always, PostgreSQL on a private
# cluster started here (Unix socket only) and stopped at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
bdir=${BUILD_DIR:-$root/build}

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/suite-pg.XXXXXX)
# The embedded engine's shared lock files of this run, apart from any other process on the machine
# (one killed while holding them would stall every later embedded user of the same folder).
fblock=$(mktemp -d /tmp/suite-fblock.XXXXXX)
export FIREBIRD_LOCK="$fblock"
cleanup() {
  if [ -f "$pgdir/data/postmaster.pid" ]; then
    runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$pgdir" "$fblock"
}
trap cleanup EXIT
chown postgres "$pgdir"
runuser -u postgres -- "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -s -w -l "$pgdir/log" \
  -o "-c listen_addresses='' -c unix_socket_directories=$pgdir -c fsync=off -c max_connections=200" start
runuser -u postgres -- "$pgbin/createdb" -h "$pgdir" suitetest
export SUITE_TEST_PG="host=$pgdir dbname=suitetest user=postgres"
export SUITE_TEST_PG_ADMIN="host=$pgdir dbname=postgres user=postgres"

cd "$bdir"
ctest --output-on-failure -j "$(nproc)" "$@"
