#!/usr/bin/env bash
# Opening the default playlist of 100,000 songs in this build's program and in an older
# commit's (by default 3523ec1, the last build before the playlist store), side by side in
# one run, on the user's path: the settings as installed (the rows read in the background),
# every entry an existing song, the real program started afresh for every opening, its
# window on a virtual X display under a window manager (openbox). The program is started
# with bench/opening_probe.cpp, which clicks as the user does and times, on the window's
# thread: the Playlist Explorer's command (its first visit), and then, the window idle
# again, the click on the default playlist's card until its list is painted -- the CPU time
# of the window's thread and its longest stretch without an answer for each.
#
# The songs: 400 MP3s of 4 s shaped like a real collection (make_realistic_folder.sh), each
# under 250 names (hard links, one folder per album), in the Music folder of the runs' home.
# The older commit's tree is made, and both trees build bench/default_playlist_maker.cpp and
# the program, as bench/older_build.sh says; the probe is built here and used for both. Each
# build stores the same playlist its own way, in its own user's database; every run starts
# from the settings that storing left (so every run is the view's first visit); the rounds
# alternate the sides. Medians over the rounds at the end.
#
# With -e, each run then goes on as the user who exports and sorts that list does: once the
# window is idle again (its rows read in the background), every row selected and "Export
# Playlist" answered (an M3U file with extended info), and, idle again, a click on the Title
# header (opening_probe.cpp says how); with -a, the export comes at once after the opening,
# the rows as the opening left them. Their medians follow the opening's.
#
#   bench/compare_opening.sh [-r ROUNDS] [-m CACHE_MODE] [-s WxH] [-o] [-e] [-a] [COMMIT]
#     ROUNDS      rounds of both sides (default 5)
#     CACHE_MODE  the playlist view's reading of rows, when not as installed (0, in the
#                 background): 1 when played, 2 at once
#     WxH         the virtual screen (default 1280x1024)
#     -o          Qt's offscreen platform instead of the virtual X display
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5 mode=-1 screen=1280x1024 offscreen="" export="" atonce=0
while getopts "r:m:s:oea" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    m) mode=$OPTARG ;;
    s) screen=$OPTARG ;;
    o) offscreen=1 ;;
    e) export=1 ;;
    a) export=1 atonce=1 ;;
    *) sed -n '/^#   bench/,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
maker=default_playlist_maker
source "$root/bench/older_build.sh"
older_build "$root" "${1:-3523ec1}" "$maker" compare-opening Vantor2
older_build_tree "$root" "$work/build-probe.log" opening_probe
commit=$older_commit this=$this_commit

# The same songs and home for both; each build its own user and database.
echo "Writing the songs: 400 files, each under 250 albums' names"
home=$work/home
sh "$root/bench/make_realistic_folder.sh" "$work/songs" 400 4 >/dev/null
mkdir -p "$home/Music"
for ((album = 0; album < 250; ++album)); do cp -al "$work/songs" "$(printf '%s/Music/Album %03d' "$home" $album)"; done
rm -rf "$work/songs"
modeText="as installed"
if [ "$mode" != -1 ]; then modeText="reading mode $mode"; fi
echo "Storing the default playlist of 100,000 songs in each build's own way ($modeText)"
for side in old this; do
  if ! HOME=$home "$(side_tree $side)/build/bin/$maker" "$work/user-$side" "$home/Music" "$mode" \
      >/dev/null 2>"$work/make-$side.log"; then
    tail -5 "$work/make-$side.log" >&2
    exit 1
  fi
  # What storing left is where every run starts.
  cp -a "$work/user-$side/XDG_CONFIG_HOME" "$work/settings-$side"
  mkdir -m 700 "$work/runtime-$side"
done

# A run's time at the most: an export waits for the rows' reading in the background.
limit=300
if [ -n "$export" ]; then limit=1200; fi
export limit

# One start of the program with the probe, its line on the standard output.
run() {  # side
  local user=$work/user-$1
  rm -rf "$user/XDG_CONFIG_HOME"
  cp -a "$work/settings-$1" "$user/XDG_CONFIG_HOME"
  local program=(env HOME="$home" XDG_CONFIG_HOME="$user/XDG_CONFIG_HOME" XDG_DATA_HOME="$user/XDG_DATA_HOME"
    XDG_CACHE_HOME="$user/XDG_CACHE_HOME" XDG_STATE_HOME="$user/XDG_STATE_HOME" XDG_RUNTIME_DIR="$work/runtime-$1"
    VANTOR2_UNATTENDED=1 ${export:+VANTOR2_PROBE_EXPORT=$work/exported-$1.m3u VANTOR2_PROBE_EXPORT_AT_ONCE=$atonce}
    LD_PRELOAD="$root/build/bin/opening_probe.so" "$(side_tree $1)/build/bin/Vantor2")
  if [ -n "$offscreen" ]; then
    QT_QPA_PLATFORM=offscreen timeout "$limit" "${program[@]}"
    return
  fi
  # The window manager takes the screen before the program starts (a minute at the most).
  # shellcheck disable=SC2016
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    for ((i = 0; i < 600; ++i)); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
    QT_QPA_PLATFORM=xcb timeout "$limit" "$@"
    rc=$?
    kill $wm 2>/dev/null
    exit $rc' run "${program[@]}"
}

for ((round = 1; round <= rounds; ++round)); do
  order=$(side_order $round)
  for side in $order; do
    run $side >"$work/run.out" 2>"$work/run-$side.log" || true
    # "view thread_cpu_ms A longest_unanswered_ms B playlist thread_cpu_ms C longest_unanswered_ms D entries N"
    read -r what _ vcpu _ vlongest _ _ pcpu _ plongest _ entries _ <"$work/run.out" || true
    if [ "$what" != view ] || [ "$entries" != 100000 ]; then
      cat "$work/run.out" >&2
      tail -5 "$work/run-$side.log" >&2
      echo "The run of $(side_name $side)'s program did not open the playlist of 100,000 songs" >&2
      exit 1
    fi
    printf 'round %d  %-8s  Playlist Explorer: CPU %6.1f ms, without an answer %4d ms   the playlist: CPU %6.1f ms, without an answer %4d ms\n' \
      "$round" "$(side_name $side)" "$vcpu" "$vlongest" "$pcpu" "$plongest"
    line="$side $vcpu $vlongest $pcpu $plongest"
    if [ -n "$export" ]; then
      # "... export thread_cpu_ms E longest_unanswered_ms F bytes B cursor_after_ms C sort thread_cpu_ms S
      #  longest_unanswered_ms T"
      read -r ecpu elongest bytes cursor scpu slongest < <(awk '{
          for (i = 1; i < NF; ++i) v[$i] = v[$i] " " $(i + 1)
          split(v["thread_cpu_ms"], c, " "); split(v["longest_unanswered_ms"], l, " ")
          print c[3], l[3], v["bytes"], v["cursor_after_ms"], c[4], l[4] }' "$work/run.out")
      if [ -z "$slongest" ]; then
        cat "$work/run.out" >&2
        tail -5 "$work/run-$side.log" >&2
        echo "The run of $(side_name $side)'s program did not export and sort the playlist" >&2
        exit 1
      fi
      printf 'round %d  %-8s  Export Playlist: CPU %6.1f ms, without an answer %4d ms (%s bytes, wait cursor %s ms after)   sort by Title: CPU %6.1f ms, without an answer %4d ms\n' \
        "$round" "$(side_name $side)" "$ecpu" "$elongest" "$bytes" "$cursor" "$scpu" "$slongest"
      line="$line $ecpu $elongest $scpu $slongest"
    fi
    echo "$line" >>"$results"
  done
done

pick() { awk -v side="$1" -v col="$2" '$1 == side { print $col }' "$results" | median; }  # side, column
echo
echo "Medians over $rounds rounds, the default playlist of 100,000 songs opened ($modeText, $(if [ -n "$offscreen" ]; then echo offscreen; else echo "$screen under openbox"; fi)):"
printf '  %-62s %10s %10s %8s\n' "" "$commit" "$this" "ratio"
columns="2 3 4 5"
if [ -n "$export" ]; then columns="$columns 6 7 8 9"; fi
for col in $columns; do
  case $col in
    6) what="Export Playlist of every row, window thread CPU (ms)" ;;
    7) what="Export Playlist of every row, without an answer (ms)" ;;
    8) what="the click on Title, window thread CPU (ms)" ;;
    9) what="the click on Title, without an answer (ms)" ;;
    2) what="the Playlist Explorer's first visit, window thread CPU (ms)" ;;
    3) what="the Playlist Explorer's first visit, without an answer (ms)" ;;
    4) what="the playlist's card until painted, window thread CPU (ms)" ;;
    5) what="the playlist's card until painted, without an answer (ms)" ;;
  esac
  a=$(pick old $col)
  b=$(pick this $col)
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { if (a > 0 && b != "-") printf "%.2fx", b / a; else print "-" }')
  printf '  %-62s %10s %10s %8s\n' "$what" "$a" "$b" "$ratio"
done
echo "  (ratio: this build's over $commit's; machine load: $(cut -d' ' -f1-3 /proc/loadavg))"
