#!/usr/bin/env bash
# A benchmark of the real window run in this build and in an older commit's build, in turn,
# both sides printed in one run (by default beside 3523ec1, the last build before the
# playlist store).
#
# The older commit is checked out in a temporary folder (a detached git worktree, removed at
# the end); the benchmark's source, the bench/ headers it includes and its target are
# dropped into it, and each tree builds it as scripts/build.sh builds (same build type, the
# shared ccache). Each side makes its own user once (MAKE), then the rounds alternate the
# sides, each side a program run (RUN). In both, {user} stands for the side's user folder,
# {work} for the temporary folder and {side} for "old" or "this".
#
# The benchmark prints one line per command it times:
#   "<command> thread_cpu_ms <ms> longest_unanswered_ms <ms> [anything else]"
# Each line is shown as it comes, and the medians of both figures per command at the end.
#
#   bench/compare_builds.sh [-r ROUNDS] [-c COMMIT] BENCH MAKE RUN
#     ROUNDS  rounds of both sides (default 5)
#     COMMIT  the older build (default 3523ec1)
#     BENCH   the benchmark's target in bench/CMakeLists.txt
#     MAKE    its arguments to make a user, e.g. "make {user} {work}/music"
#     RUN     its arguments for one run, e.g. "run {user} {work}/{side}.m3u"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5 base=3523ec1
while getopts "r:c:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    c) base=$OPTARG ;;
    *) sed -n '/^#   bench/,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 3 ]; then sed -n '/^#   bench/,/^set -euo/p' "$0" | sed '$d' >&2; exit 2; fi
bench=$1 make_args=$2 run_args=$3
commit=$(git -C "$root" rev-parse --short "$base^{commit}")
this=$(git -C "$root" rev-parse --short HEAD)

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-builds.XXXXXX")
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
# The arguments with {user}, {work} and {side} put in.
side_args() { echo "$2" | sed -e "s|{user}|$work/user-$1|g" -e "s|{work}|$work|g" -e "s|{side}|$1|g"; }

for side in old this; do
  # shellcheck disable=SC2046
  if ! "$(side_bin $side)" $(side_args $side "$make_args") 2>"$work/make-$side.log"; then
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
    # shellcheck disable=SC2046
    if ! "$(side_bin $side)" $(side_args $side "$run_args") >"$work/run.out" 2>"$work/run-$side.log"; then
      cat "$work/run.out"
      tail -5 "$work/run-$side.log" >&2
      exit 1
    fi
    while read -r line; do
      case $line in *" thread_cpu_ms "*) ;; *) continue ;; esac
      name=${line%% thread_cpu_ms *}
      read -r cpu _ longest rest <<<"${line#* thread_cpu_ms }"
      printf 'round %d  %-8s %-12s window thread CPU %8.1f ms  longest without an answer %5d ms  %s\n' \
        "$round" "$(side_name $side)" "$name" "$cpu" "$longest" "$rest"
      printf '%s\t%s\t%s\t%s\n' "$side" "$name" "$cpu" "$longest" >>"$results"
    done <"$work/run.out"
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pick() { awk -F'\t' -v side="$1" -v name="$2" -v col="$3" '$1 == side && $2 == name { print $col }' "$results" | median; }
echo
echo "Medians over $rounds rounds:"
printf '  %-52s %12s %12s %8s\n' "" "$commit" "$this" "ratio"
cut -f2 "$results" | awk '!seen[$0]++' | while read -r name; do
  for col in 3 4; do
    what="window thread CPU (ms)"
    if [ "$col" = 4 ]; then what="longest without an answer (ms)"; fi
    a=$(pick old "$name" $col)
    b=$(pick this "$name" $col)
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { if (a > 0 && b != "-") printf "%.2fx", b / a; else print "-" }')
    printf '  %-52s %12s %12s %8s\n' "$name, $what" "$a" "$b" "$ratio"
  done
done
echo "  (ratio: this build's over $commit's; machine load: $(cut -d' ' -f1-3 /proc/loadavg))"
