#!/usr/bin/env bash
# Builds Vantor2 and starts it (after installing what is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
"$root/build/bin/vt2-install-settings"
exec "$root/build/bin/Vantor2" "$@"
