# Sourced by the scripts that run a benchmark in this build and in an older commit's build
# side by side (bench/compare_saves.sh): the older commit is checked out in a temporary folder
# (a detached git worktree, removed at the end with the rest of the work folder); the
# benchmark's source, the bench/ headers it includes and its target are dropped into it, and
# each tree builds it as scripts/build.sh builds (same build type, the shared ccache).
#
#   older_build ROOT COMMIT BENCH NAME
#     sets work (a temporary folder named after NAME, removed when the script ends) and old
#     (the older tree in it), and builds BENCH in both trees
#   side_bin old|this, side_name old|this
#     the benchmark's program of a side, and the side's commit
#   median
#     the median of the numbers on its input, "-" for none

older_build() {
  older_root=$1
  older_commit=$2
  older_bench=$3
  this_commit=$(git -C "$older_root" rev-parse --short HEAD)
  work=$(mktemp -d "${TMPDIR:-/tmp}/$4.XXXXXX")
  old=$work/tree
  trap older_build_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo "Building $older_bench in $older_commit (in $old) and in this tree" \
    "($this_commit$(git -C "$older_root" diff --quiet HEAD || echo ', with changes'))"
  git -C "$older_root" worktree add --detach "$old" "$older_commit" >/dev/null 2>&1
  cp "$older_root/bench/$older_bench.cpp" "$old/bench/"
  local header
  for header in $(grep -o '#include "bench/[A-Za-z0-9_]*\.h"' "$older_root/bench/$older_bench.cpp" | cut -d'"' -f2); do
    cp "$older_root/$header" "$old/$header"
  done
  sed -n "/^add_executable($older_bench /,/^target_link_libraries($older_bench /p" "$older_root/bench/CMakeLists.txt" \
    >>"$old/bench/CMakeLists.txt"
  older_build_tree "$old" "$work/build-old.log"
  older_build_tree "$older_root" "$work/build-this.log"
}

older_build_cleanup() {
  git -C "$older_root" worktree remove --force "$old" >/dev/null 2>&1 || true
  git -C "$older_root" worktree prune >/dev/null 2>&1 || true
  rm -rf "$work"
}

older_build_tree() {  # tree, log
  # Paths under the temporary folder reach ccache relative to it: a later run finds the
  # older tree's objects again.
  if ! CCACHE_BASEDIR=$(dirname "$1") CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3} \
      bash "$1/scripts/build.sh" "$older_bench" >"$2" 2>&1; then
    tail -30 "$2" >&2
    echo "The build in $1 failed" >&2
    exit 1
  fi
}

side_bin() { if [ "$1" = old ]; then echo "$old/build/bin/$older_bench"; else echo "$older_root/build/bin/$older_bench"; fi; }
side_name() { if [ "$1" = old ]; then echo "$older_commit"; else echo "$this_commit"; fi; }

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
