# Sourced by the scripts that run a benchmark in this build and in an older commit's build
# side by side (bench/compare_saves.sh, compare_builds.sh, compare_opening.sh): the older
# commit is checked out in a temporary folder
# (a detached git worktree, removed at the end with the rest of the work folder); the
# benchmark's source, the bench/ headers it includes and its target are dropped into it, and
# each tree builds it as scripts/build.sh builds (same build type, the shared ccache).
#
#   older_build ROOT COMMIT BENCH NAME [TARGET ...]
#     sets work (a temporary folder named after NAME, removed when the script ends), old
#     (the older tree in it; with OLDER_TREE set, that folder instead, made on the first run
#     and kept with its build, so that later runs build only what changed), results (an
#     empty file in it for the rounds' figures),
#     older_commit and this_commit, and builds BENCH and the TARGETs (the program, say) in
#     both trees
#   older_build_tree TREE LOG TARGET ...
#     builds the TARGETs in TREE (a target of this tree alone, say), its output in LOG
#   side_tree old|this, side_bin old|this, side_name old|this
#     a side's tree, its benchmark's program, and its commit
#   side_order ROUND
#     the sides in the order a round takes them: the older first in odd rounds, so that
#     neither side always runs on a machine the other has just warmed
#   median
#     the median of the numbers on its input, "-" for none

older_build() {
  older_root=$1
  older_commit=$(git -C "$older_root" rev-parse --short "$2^{commit}")
  older_bench=$3
  local name=$4
  shift 4
  this_commit=$(git -C "$older_root" rev-parse --short HEAD)
  work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  old=${OLDER_TREE:-$work/tree}
  results=$work/results
  : >"$results"
  trap older_build_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo "Building $older_bench${1:+ and $*} in $older_commit (in $old) and in this tree" \
    "($this_commit$(git -C "$older_root" diff --quiet HEAD || echo ', with changes'))"
  if [ -n "${OLDER_TREE:-}" ]; then
    if [ ! -d "$old/.git" ] && [ ! -f "$old/.git" ]; then
      git -C "$older_root" worktree add --detach "$old" "$older_commit" >/dev/null 2>&1
    elif [ "$(git -C "$old" rev-parse --short HEAD)" != "$older_commit" ]; then
      echo "$old holds $(git -C "$old" rev-parse --short HEAD), not $older_commit" >&2
      exit 1
    fi
    # The benchmark's lines added by an earlier run go; this run's are added again below.
    git -C "$old" checkout -q -- bench/CMakeLists.txt
  else
    git -C "$older_root" worktree add --detach "$old" "$older_commit" >/dev/null 2>&1
  fi
  cp "$older_root/bench/$older_bench.cpp" "$old/bench/"
  local header
  for header in $(grep -o '#include "bench/[A-Za-z0-9_]*\.h"' "$older_root/bench/$older_bench.cpp" | cut -d'"' -f2); do
    cp "$older_root/$header" "$old/$header"
  done
  # An older commit that already has the benchmark builds it from this tree's source as it is.
  if ! grep -q "^add_executable($older_bench " "$old/bench/CMakeLists.txt"; then
    sed -n "/^add_executable($older_bench /,/^target_link_libraries($older_bench /p" "$older_root/bench/CMakeLists.txt" \
      >>"$old/bench/CMakeLists.txt"
  fi
  older_build_tree "$old" "$work/build-old.log" "$older_bench" "$@"
  older_build_tree "$older_root" "$work/build-this.log" "$older_bench" "$@"
}

older_build_cleanup() {
  if [ -z "${OLDER_TREE:-}" ]; then git -C "$older_root" worktree remove --force "$old" >/dev/null 2>&1 || true; fi
  git -C "$older_root" worktree prune >/dev/null 2>&1 || true
  rm -rf "$work"
}

older_build_tree() {  # tree, log, targets...
  local tree=$1 log=$2
  shift 2
  # Paths under the temporary folder reach ccache relative to it: a later run finds the
  # older tree's objects again.
  if ! CCACHE_BASEDIR=$(dirname "$tree") CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3} \
      bash "$tree/scripts/build.sh" "$@" >"$log" 2>&1; then
    tail -30 "$log" >&2
    echo "The build in $tree failed" >&2
    exit 1
  fi
}

side_tree() { if [ "$1" = old ]; then echo "$old"; else echo "$older_root"; fi; }
side_bin() { echo "$(side_tree "$1")/build/bin/$older_bench"; }
side_order() { if (($1 % 2)); then echo "old this"; else echo "this old"; fi; }
side_name() { if [ "$1" = old ]; then echo "$older_commit"; else echo "$this_commit"; fi; }

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
