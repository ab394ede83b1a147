#!/usr/bin/env bash
# Configures and builds Vantor2 into ./build (after installing what is missing).
#   scripts/build.sh               everything: the program, its tools, tests and benchmarks
#   scripts/build.sh TARGET ...    only the named targets and what they need
# The configure step runs only for a new build folder; later the build itself re-runs it
# whenever a CMakeLists.txt changes.
# CMAKE_BUILD_PARALLEL_LEVEL=N limits the build to N jobs at once (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$root/build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
