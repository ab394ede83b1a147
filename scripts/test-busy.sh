#!/usr/bin/env bash
# Runs every test the way scripts/test.sh does, but on a machine kept busy on purpose: one
# CPU-bound worker per core beside the suite's own parallel tests, so the load stays at about
# twice the number of cores. A test that passes only on a quiet machine fails here.
#   scripts/test-busy.sh [runs] [ctest arguments ...]    (default: 2 runs in a row)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-2}
[ $# -gt 0 ] && shift
bash "$root/scripts/build.sh"
cores=$(nproc)
stress-ng --cpu "$cores" --timeout 0 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null || true' EXIT
cd "$root/build"
for ((run = 1; run <= runs; run++)); do
  echo "== run $run of $runs, load $(cut -d' ' -f1-3 /proc/loadavg)"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$cores" "$@"
done
echo "== done, load $(cut -d' ' -f1-3 /proc/loadavg)"
