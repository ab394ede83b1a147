#!/usr/bin/env bash
# Builds what the program needs (not the tests and benchmarks), gives the current user the
# settings tree when values are missing, and starts Vantor2 with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" Vantor2 vt2-install-settings
"$root/build/bin/vt2-install-settings"
exec "$root/build/bin/Vantor2" "$@"
