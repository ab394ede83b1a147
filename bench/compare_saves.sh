#!/usr/bin/env bash
# A tag's save in this build and in an older commit's build, side by side in one run (by
# default 3523ec1, the last build before the saves' looks at the file they replace): the
# instructions of one save through a new copy and of one in place (callgrind, counting the
# commit alone), the CPU time and the bytes read of a save of each kind over SAVES songs, and
# the advanced tag editor's "All >>" on FILES songs whose tags grow, in the real main window
# (offscreen): the CPU time of the window's thread, its longest stretch without an answer,
# the bytes read, and the instructions of the command on TRACED songs (callgrind; they take in
# the window's handling of the change notices the saves cause, whose count varies with when
# the notices arrive) (bench/tag_save_bench.cpp).
#
# The older commit's tree is made and both trees build the benchmark as bench/older_build.sh
# says. Both sides save copies of the same songs, made once and left to settle (as
# a user's songs lie long before they are saved); the rounds alternate the sides. Medians
# over the rounds at the end.
#
#   bench/compare_saves.sh [-r ROUNDS] [-s SAVES] [-f FILES] [-t TRACED] [COMMIT]
#     ROUNDS  rounds of both sides (default 3)
#     SAVES   songs saved per side and round for the CPU time (default 200)
#     FILES   songs in the advanced tag editor's batch (default 1000; 0 leaves it out)
#     TRACED  songs in the batch whose instructions callgrind counts (default 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=3 saves=200 files=1000 traced=100
while getopts "r:s:f:t:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    s) saves=$OPTARG ;;
    f) files=$OPTARG ;;
    t) traced=$OPTARG ;;
    *) sed -n '/^#   bench/,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
commit=$(git -C "$root" rev-parse --short "${1:-3523ec1}^{commit}")
bench=tag_save_bench
command -v valgrind >/dev/null || { echo "valgrind is needed (scripts/setup.sh)" >&2; exit 1; }
source "$root/bench/older_build.sh"
older_build "$root" "$commit" "$bench" compare-saves
this=$this_commit

run() {  # side, arguments...: the benchmark's line
  local side=$1
  shift
  if ! "$(side_bin "$side")" "$@" >"$work/run.out" 2>"$work/run-$side.log"; then
    cat "$work/run.out"
    tail -5 "$work/run-$side.log" >&2
    exit 1
  fi
  cat "$work/run.out"
}
# Copies of the songs made long enough ago that their times vouch for them, as a user's do.
settle() { sleep 4; }

most=$((saves > files ? saves : files))
most=$((most > traced ? most : traced))
echo "Making $most songs of about 0.6 MB"
run this make "$work/songs" "$most" >/dev/null
songs=("$work"/songs/*.mp3)
mkdir -p "$work/one"
cp "$work/songs/00000.mp3" "$work/one/song.mp3"

echo
echo "Instructions of one save (callgrind, the commit alone):"
for side in old this; do
  for how in copy inplace; do
    cp "$work/one/song.mp3" "$work/one/$side-$how.mp3"
  done
done
settle
for side in old this; do
  for how in copy inplace; do
    line=$(valgrind --tool=callgrind --toggle-collect='*measuredSave*' --callgrind-out-file="$work/callgrind.out" \
      "$(side_bin $side)" save "$work/one/$side-$how.mp3" "$how" 2>"$work/callgrind.log" | tail -1)
    refs=$(grep -o 'Collected : [0-9]*' "$work/callgrind.log" | awk '{ print $3 }')
    printf '  %-8s %-8s %12s instructions   (%s)\n' "$(side_name $side)" "$how" "$refs" "$line"
    echo "$side ins-$how $refs" >>"$results"
  done
done

if ((files > 0)); then
  echo
  echo "Instructions of \"All >>\" on $traced songs (callgrind, the command alone):"
  for side in old this; do
    rm -rf "$work/batch" "$work/user-$side"
    mkdir -p "$work/batch"
    cp -p "${songs[@]:0:traced}" "$work/batch/"
    settle
    line=$(valgrind --tool=callgrind --toggle-collect='*measuredAll*' --callgrind-out-file="$work/callgrind.out" \
      "$(side_bin $side)" editor "$work/user-$side" "$work/batch" 2>"$work/callgrind.log" | tail -1)
    refs=$(grep -o 'Collected : [0-9]*' "$work/callgrind.log" | awk '{ print $3 }')
    printf '  %-8s %14s instructions   (%s)\n' "$(side_name $side)" "$refs" "$line"
    echo "$side ins-all $refs" >>"$results"
  done
fi

for ((round = 1; round <= rounds; ++round)); do
  order=$(side_order $round)
  echo
  echo "Round $round"
  for side in $order; do
    for how in copy inplace; do
      rm -rf "$work/saves"
      mkdir -p "$work/saves"
      cp -p "${songs[@]:0:saves}" "$work/saves/"
      settle
      # "saves <n> thread_cpu_ms <ms> read_bytes <bytes> replaced <count>"
      out=$(run "$side" saves "$work/saves" "$how")
      read -r _ n _ cpu _ bytes _ replaced <<<"$out"
      printf '  %-8s %-8s %d saves: CPU %7.1f ms (%6.3f ms a save), read %7.2f MB (%5.2f MB a save), %d replaced\n' \
        "$(side_name $side)" "$how" "$n" "$cpu" "$(awk -v c="$cpu" -v n="$n" 'BEGIN { print c / n }')" \
        "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$(awk -v b="$bytes" -v n="$n" 'BEGIN { print b / n / 1e6 }')" \
        "$replaced"
      echo "$side cpu-$how $(awk -v c="$cpu" -v n="$n" 'BEGIN { print c / n }')" >>"$results"
      echo "$side mb-$how $(awk -v b="$bytes" -v n="$n" 'BEGIN { print b / n / 1e6 }')" >>"$results"
    done
    if ((files > 0)); then
      rm -rf "$work/batch" "$work/user-$side"
      mkdir -p "$work/batch"
      cp -p "${songs[@]:0:files}" "$work/batch/"
      settle
      # "editor files <n> thread_cpu_ms <ms> longest_unanswered_ms <ms> read_bytes <bytes> grown <count>
      #  whole_cpu_ms <ms> notices <count>": the command's CPU, then with the change notices
      #  the saves caused taken in
      out=$(run "$side" editor "$work/user-$side" "$work/batch")
      read -r _ _ n _ cpu _ longest _ bytes _ grown _ whole _ notices <<<"$out"
      printf '  %-8s "All >>" on %d songs: window thread CPU %8.1f ms (%8.1f ms with its %d change notices), longest without an answer %6d ms, read %8.1f MB, %d grown\n' \
        "$(side_name $side)" "$n" "$cpu" "$whole" "$notices" "$longest" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$grown"
      echo "$side all-cpu $cpu" >>"$results"
      echo "$side all-whole $whole" >>"$results"
      echo "$side all-longest $longest" >>"$results"
      echo "$side all-mb $(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" >>"$results"
    fi
  done
done

pick() { awk -v side="$1" -v what="$2" '$1 == side && $2 == what { print $3 }' "$results" | median; }
echo
echo "Medians over $rounds rounds:"
printf '  %-58s %14s %14s %8s\n' "" "$commit" "$this" "ratio"
row() {  # key, label
  local a b ratio
  a=$(pick old "$1")
  b=$(pick this "$1")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { if (a > 0 && b != "-") printf "%.2fx", b / a; else print "-" }')
  printf '  %-58s %14s %14s %8s\n' "$2" "$a" "$b" "$ratio"
}
row ins-copy "one save through a copy, instructions"
row ins-inplace "one save in place, instructions"
row cpu-copy "a save through a copy, CPU (ms)"
row cpu-inplace "a save in place, CPU (ms)"
row mb-copy "a save through a copy, read (MB)"
row mb-inplace "a save in place, read (MB)"
if ((files > 0)); then
  row ins-all "\"All >>\" on $traced songs, instructions"
  row all-cpu "\"All >>\" on $files songs, window thread CPU (ms)"
  row all-whole "\"All >>\" on $files songs, with the notices, window CPU (ms)"
  row all-longest "\"All >>\" on $files songs, longest without an answer (ms)"
  row all-mb "\"All >>\" on $files songs, read (MB)"
fi
echo "  (ratio: this build's over $commit's; machine load: $(cut -d' ' -f1-3 /proc/loadavg))"
