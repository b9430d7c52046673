#!/usr/bin/env bash
# Whole-process speed of "vesk replay" against grep doing a cruder job on the
# same log: grep -v drops every line that holds one of the channel phrases,
# vesk filters the log as the plugin does in a session. Both read a generated
# log and write their output to files, alternately, several times; the script
# prints the median wall times and how many times as fast vesk is. Outputs go
# to a temporary folder (TMPDIR=/dev/shm keeps the disk out of it).
#
#   bench/replay_vs_grep.sh [BUILD_DIR]     (default build/release)
#   BYTES=100000000 RUNS=7 bench/replay_vs_grep.sh
#
# grep needs -a: the log holds NUL and telnet bytes, and without -a grep takes
# it for a binary file and stops at the first line it would print.
set -euo pipefail

build=${1:-build/release}
bytes=${BYTES:-100000000}
runs=${RUNS:-7}
vesk="$build/src/app/vesk"
generate="$build/bench/vesk_generate"
for tool in "$vesk" "$generate"; do
  [[ -x $tool ]] || { echo "missing $tool: cmake --preset release && cmake --build --preset release" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generate" --bytes "$bytes" > "$work/game.log"

# The phrases that mark a channel line, as the classifier knows them; grep's
# copy of them is the point of the comparison.
cat > "$work/phrases" <<'PHRASES'
You narrate '
 narrates '
You chat '
 chats '
 speaks from the Dark '
 speaks from the Light '
You ask 
 asks you '
You hiss '
You say '
 hisses '
 says '
You wizshout <
You shout '
 shouts '
 shouts <
You flash '
 squeaks '
 flashes '
 caws '
You reply to 
You tell 
 tells you '
You whisper to 
 whispers to you, '
You bellow '
 bellows '
PHRASES

all_channels=()
for channel in Tell Whisper Question Say Yell Narrate Chat Shout Imm Specials; do
  all_channels+=(--set "${channel}Capture=1" --set "${channel}Gag=1")
done

# Wall seconds of one run of the command in "$@", output to $work/out.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > "$work/out"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# vesk counts lines for its summary only when it shows one (on a terminal or
# with --summary); both ways are timed.
compare() {
  local label=$1
  shift
  local grep_times=() vesk_times=() summary_times=()
  for ((run = 0; run < runs; ++run)); do
    grep_times+=("$(LC_ALL=C seconds grep -a -v -E -f "$work/phrases" "$work/game.log")")
    vesk_times+=("$(seconds "$vesk" replay "$work/game.log" --clock 2026-01-01T00:00:00 \
      --capture "$work/capture" "$@" 2>/dev/null)")
    summary_times+=("$(seconds "$vesk" replay "$work/game.log" --clock 2026-01-01T00:00:00 \
      --capture "$work/capture" --summary "$@" 2>/dev/null)")
  done
  local grep_median vesk_median summary_median
  grep_median=$(printf '%s\n' "${grep_times[@]}" | median)
  vesk_median=$(printf '%s\n' "${vesk_times[@]}" | median)
  summary_median=$(printf '%s\n' "${summary_times[@]}" | median)
  printf '%s\n  grep %.3f s\n  vesk %.3f s (%.2fx as fast)\n  vesk --summary %.3f s (%.2fx as fast)\n' \
    "$label" "$grep_median" \
    "$vesk_median" "$(awk -v g="$grep_median" -v v="$vesk_median" 'BEGIN { print g / v }')" \
    "$summary_median" "$(awk -v g="$grep_median" -v v="$summary_median" 'BEGIN { print g / v }')"
}

echo "$bytes bytes of generated game output, median of $runs runs each, alternately"
compare "default switches"
compare "all ten channels gagged, captured" "${all_channels[@]}"
