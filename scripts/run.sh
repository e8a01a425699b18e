#!/usr/bin/env bash
# Installs, builds and runs suite-host on the embedded Firebird database ./data/suite.fdb,
# creating it with the demo data on first use. Arguments go to suite-host (default: menu).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
host="${BUILD_DIR:-$root/build}/bin/suite-host"
mkdir -p data
[ -f data/suite.fdb ] || "$host" --db data/suite.fdb init --demo
if [ $# -eq 0 ]; then set -- menu; fi
exec "$host" --db data/suite.fdb "$@"
