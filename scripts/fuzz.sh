#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang (into ./build-fuzz) and runs
# each for a given time, a few at once. Inputs that crash, hang or break a round trip are
# kept under build-fuzz/artifacts/<target>/; the grown corpora under build-fuzz/corpus/.
#
#   scripts/fuzz.sh [seconds per target] [targets run at once] [target ...]
#
# Defaults: 300 seconds, 3 at once, every target. Not part of the normal build or CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
parallel=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
all=(id3v2 quickload id3v1 lyrics3 mpeg musepack ogg m3u pls bpl registry xmcd xml mixtag backupindex cdimage renderdata
     cddb lookup templates storedtags wordlists savedqueries)
targets=("${@:-${all[@]}}")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# clang and its libFuzzer runtime; the rest comes with the normal build's packages.
bash "$root/scripts/setup.sh"
need=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DVANTOR_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$parallel" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Seeds: the hand-made ones beside the targets and the fixtures of tests/data.
seeds() {
  local target=$1 out=$2
  mkdir -p "$out"
  [ -d "$root/tests/fuzz/seeds/$target" ] && cp -n "$root/tests/fuzz/seeds/$target"/* "$out"/
  local f
  case $target in
    id3v2)  # tags of the fixtures, without their "ID3"
      while IFS= read -r -d '' f; do
        if head -c 3 "$f" | cmp -s - <(printf ID3); then tail -c +4 "$f" | head -c 65536 > "$out/data-$(basename "$f")"; fi
      done < <(find "$root/tests/data" -type f \( -iname '*.mp?' -o -iname '*.mpc' \) -print0) ;;
    quickload)  # whole files of the fixtures with a tag, without their "ID3"; the tag seeds
      cp -n "$root/tests/fuzz/seeds/id3v2"/* "$out"/
      while IFS= read -r -d '' f; do
        if head -c 3 "$f" | cmp -s - <(printf ID3); then tail -c +4 "$f" | head -c 262144 > "$out/data-$(basename "$f")"; fi
      done < <(find "$root/tests/data" -type f \( -iname '*.mp?' -o -iname '*.mpc' \) -print0) ;;
    id3v1)
      while IFS= read -r -d '' f; do
        if tail -c 128 "$f" | head -c 3 | cmp -s - <(printf TAG); then tail -c 125 "$f" > "$out/data-$(basename "$f")"; fi
      done < <(find "$root/tests/data" -type f -print0) ;;
    mpeg)     find "$root/tests/data" -type f \( -iname '*.mp3' -o -iname '*.mp2' \) -exec cp -n {} "$out"/ \; ;;
    musepack) find "$root/tests/data" -type f \( -iname '*.mpc' -o -iname '*.mp+' \) -exec cp -n {} "$out"/ \; ;;
    ogg)      find "$root/tests/data" -type f -iname '*.ogg' -exec cp -n {} "$out"/ \; ;;
    registry) cp -n "$root/share/vantor2-settings.reg" "$out"/ ;;
    xml)      find "$root/share" "$root/tests/data" -type f \( -iname '*.xml' -o -iname '*.xsl' \) -size -128k -exec cp -n {} "$out"/ \; ;;
    mixtag)   find "$root/tests/data" -type f \( -iname '*.cue' -o -iname '*mix*.xml' \) -size -128k -exec cp -n {} "$out"/ \; ;;
  esac
}

run() {
  local target=$1
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target/" log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  seeds "$target" "$corpus"
  # One worker per target; a finding is kept and the run goes on to look for more.
  (cd "$build/logs" && "$build/bin/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=131072 \
    -artifact_prefix="$artifacts" "$corpus" > "$log" 2>&1) || true
  # Crashes, leaks, time-outs and memory blow-ups are findings; an input that merely ran
  # longer than libFuzzer's report threshold (10 s, a loaded machine reaches it) is listed
  # apart.
  local found slow
  found=$(find "$artifacts" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$artifacts" -type f -name 'slow-unit-*' | wc -l)
  echo "fuzz_$target: ${seconds}s, $(find "$corpus" -type f | wc -l) inputs in the corpus, $found finding(s), $slow slow input(s)"
}

running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait
