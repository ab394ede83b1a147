#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test binary directly, failing on any sanitizer report (ctest alone would
# not show reports from tests that pass).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
out="$root/build-asan"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$out" -j "$(nproc)"
status=0
for t in "$out"/bin/test_*; do
  log="$out/$(basename "$t").log"
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen "$t" >"$log" 2>&1 \
     || grep -q -E 'runtime error|ERROR: AddressSanitizer' "$log"; then
    echo "sanitizer or test failure in $(basename "$t"): see $log"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no sanitizer reports"
exit $status
