#!/usr/bin/env bash
# A benchmark of the real window run in this build and in an older commit's build, in turn,
# both sides printed in one run (by default beside 3523ec1, the last build before the
# playlist store).
#
# The older commit's tree is made and both trees build the benchmark as bench/older_build.sh
# says. Each side makes its own user once (MAKE), then the rounds alternate the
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
source "$root/bench/older_build.sh"
older_build "$root" "$base" "$bench" compare-builds
commit=$older_commit this=$this_commit
# The arguments with {user}, {work} and {side} put in.
side_args() { echo "$2" | sed -e "s|{user}|$work/user-$1|g" -e "s|{work}|$work|g" -e "s|{side}|$1|g"; }

for side in old this; do
  # shellcheck disable=SC2046
  if ! "$(side_bin $side)" $(side_args $side "$make_args") 2>"$work/make-$side.log"; then
    tail -5 "$work/make-$side.log" >&2
    exit 1
  fi
done

for ((round = 1; round <= rounds; ++round)); do
  order=$(side_order $round)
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
