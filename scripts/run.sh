#!/usr/bin/env bash
# Builds Vantor2 and starts it (after installing what is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
"$root/build/bin/vt2-install-settings"
if [ -x "$root/build/bin/Vantor2" ]; then
  exec "$root/build/bin/Vantor2" "$@"
fi
echo "Vantor2 has no window yet: this command only builds the libraries and tests."
