#!/usr/bin/env bash
# Opening the default playlist of 100,000 entries in this build and in an older commit's
# build, side by side in one run (by default 3523ec1, the last build before the playlist
# store): for each, the CPU time of the window's thread and its longest stretch without an
# answer, from the main window's construction until the playlist view shows the default
# playlist painted (bench/open_default_playlist_bench.cpp).
#
# The older commit is checked out in a temporary folder (a detached git worktree, removed at
# the end); the benchmark's source, the bench/ headers it includes and its target are
# dropped into it, and each tree builds it as scripts/build.sh builds (same build type, the
# shared ccache). Each build stores the same playlist its own way, in its own user's
# database; then the rounds alternate the sides, each side a program run of OPENINGS
# openings: the first is the program's start, the others the same opening again in a warm
# process. Medians over the rounds at the end.
#
#   bench/compare_opening.sh [-r ROUNDS] [-n OPENINGS] [-m CACHE_MODE] [COMMIT]
#     ROUNDS      rounds of both sides (default 5)
#     OPENINGS    openings per program run (default 3)
#     CACHE_MODE  the playlist view's reading of rows: 1 when played (default; nothing is
#                 read after the opening), 0 in the background (the opening then waits
#                 until every row is read), 2 at once
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5 openings=3 mode=1
while getopts "r:n:m:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    n) openings=$OPTARG ;;
    m) mode=$OPTARG ;;
    *) sed -n '/^#   bench/,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
commit=$(git -C "$root" rev-parse --short "${1:-3523ec1}^{commit}")
this=$(git -C "$root" rev-parse --short HEAD)
bench=open_default_playlist_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-opening.XXXXXX")
old=$work/tree
cleanup() {
  git -C "$root" worktree remove --force "$old" >/dev/null 2>&1 || true
  git -C "$root" worktree prune >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "Building $bench in $commit (in $old) and in this tree ($this$(git -C "$root" diff --quiet HEAD || echo ', with changes'))"
git -C "$root" worktree add --detach "$old" "$commit" >/dev/null 2>&1
cp "$root/bench/$bench.cpp" "$old/bench/"
for header in $(grep -o '#include "bench/[A-Za-z0-9_]*\.h"' "$root/bench/$bench.cpp" | cut -d'"' -f2); do
  cp "$root/$header" "$old/$header"
done
sed -n "/^add_executable($bench /,/^target_link_libraries($bench /p" "$root/bench/CMakeLists.txt" >>"$old/bench/CMakeLists.txt"
build() {  # tree, log
  # Paths under the temporary folder reach ccache relative to it: a later run finds the
  # older tree's objects again.
  if ! CCACHE_BASEDIR=$(dirname "$1") CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3} \
      bash "$1/scripts/build.sh" "$bench" >"$2" 2>&1; then
    tail -30 "$2" >&2
    echo "The build in $1 failed" >&2
    exit 1
  fi
}
build "$old" "$work/build-old.log"
build "$root" "$work/build-this.log"

side_bin() { if [ "$1" = old ]; then echo "$old/build/bin/$bench"; else echo "$root/build/bin/$bench"; fi; }
side_name() { if [ "$1" = old ]; then echo "$commit"; else echo "$this"; fi; }

# The same files for both; each build its own user and database.
echo "Storing the default playlist of 100,000 entries in each build's own way (reading mode $mode)"
for side in old this; do
  if ! "$(side_bin $side)" make "$work/user-$side" "$work/music" "$mode" 2>"$work/make-$side.log"; then
    tail -5 "$work/make-$side.log" >&2
    exit 1
  fi
done

results=$work/results
: >"$results"
for ((round = 1; round <= rounds; ++round)); do
  order="old this"
  if ((round % 2 == 0)); then order="this old"; fi
  for side in $order; do
    if ! "$(side_bin $side)" open "$work/user-$side" "$openings" >"$work/run.out" 2>"$work/run-$side.log"; then
      cat "$work/run.out"
      tail -5 "$work/run-$side.log" >&2
      exit 1
    fi
    # "opening N thread_cpu_ms X longest_unanswered_ms Y entries Z"
    while read -r _ n _ cpu _ longest _ _; do
      printf 'round %d  %-8s opening %d  window thread CPU %7.1f ms  longest without an answer %4d ms\n' \
        "$round" "$(side_name $side)" "$n" "$cpu" "$longest"
      echo "$side $n $cpu $longest" >>"$results"
    done <"$work/run.out"
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pick() {  # side, first|again, column
  awk -v side="$1" -v which="$2" -v col="$3" \
    '$1 == side && ((which == "first" && $2 == 1) || (which == "again" && $2 > 1)) { print $col }' "$results" | median
}
echo
echo "Medians over $rounds rounds, the playlist of 100,000 entries opened:"
printf '  %-56s %14s %14s %8s\n' "" "$commit" "$this" "ratio"
for which in first again; do
  label="at the program's start"
  if [ "$which" = again ]; then label="again in the same run"; fi
  for col in 3 4; do
    what="window thread CPU (ms)"
    if [ "$col" = 4 ]; then what="longest without an answer (ms)"; fi
    a=$(pick old $which $col)
    b=$(pick this $which $col)
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { if (a > 0 && b != "-") printf "%.2fx", b / a; else print "-" }')
    printf '  %-56s %14s %14s %8s\n' "$label, $what" "$a" "$b" "$ratio"
  done
done
echo "  (ratio: this build's over $commit's; machine load: $(cut -d' ' -f1-3 /proc/loadavg))"
