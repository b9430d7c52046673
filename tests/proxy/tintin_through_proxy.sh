#!/usr/bin/env bash
# A real MUD client through the live proxy: TinTin++ in a terminal (tmux)
# connects through "vesk proxy" to "vesk serve-log" playing the sample
# evening, types the filter's commands behind the command character "/"
# (TinTin++ keeps "#" for itself) and a line for the game, and logs what it
# shows. A viewer on the capture port collects the capture window.
# Usage: tintin_through_proxy.sh VESK SAMPLE_LOG
# Exit status 77 (skipped) when tt++ or tmux is missing.
set -euo pipefail

vesk=$1
sample_log=$2
tintin=/usr/games/tt++
wait_seconds=20

if [ ! -x "$tintin" ]; then
  echo "SKIPPED: $tintin not found (Debian package tintin++)"
  exit 77
fi
if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux not found (Debian package tmux)"
  exit 77
fi
if ! command -v socat >/dev/null; then
  echo "SKIPPED: socat not found (Debian package socat), which views the capture port"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-tintin-XXXXXX")
tmux_socket="vesk-tintin-$$"
pids=()
cleanup() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for file in "$work"/*.txt "$work"/*.log; do
    [ -f "$file" ] && { echo "----- $(basename "$file")"; cat -v "$file"; }
  done
  exit 1
}

# Waits until FILE holds TEXT (a fixed string), at most $wait_seconds.
wait_for() {
  local file=$1 text=$2
  for _ in $(seq $((wait_seconds * 10))); do
    grep -aqF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no \"$text\" in $(basename "$file") after ${wait_seconds}s"
}

# The port that a start line on FILE names after "PREFIX 127.0.0.1:".
port_after() {
  sed -n "s/.*$2 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p" "$1" | head -n 1
}

"$vesk" serve-log "$sample_log" --listen 127.0.0.1:0 >"$work/game.txt" 2>"$work/game-notes.txt" &
pids+=($!)
wait_for "$work/game-notes.txt" "playing"
game_port=$(port_after "$work/game-notes.txt" "on")

"$vesk" proxy "127.0.0.1:$game_port" --listen 127.0.0.1:0 --capture-listen 127.0.0.1:0 \
  --command-char / --settings "$work/settings.ini" --log-dir "$work" \
  >"$work/proxy-out.txt" 2>"$work/proxy.txt" &
pids+=($!)
wait_for "$work/proxy.txt" "capture window on"
play_port=$(port_after "$work/proxy.txt" "play on")
capture_port=$(port_after "$work/proxy.txt" "capture window on")
[ -n "$play_port" ] && [ -n "$capture_port" ] || fail "no ports in the proxy's start line"

socat -u "TCP:127.0.0.1:$capture_port" "CREATE:$work/capture.txt" &
pids+=($!)

cat >"$work/session.tin" <<EOF
#config {log mode} {plain}
#session game 127.0.0.1 $play_port
#log overwrite {$work/tintin.log}
EOF
tmux -L "$tmux_socket" new-session -d -s play -x 160 -y 50 "$tintin -G $work/session.tin"

wait_for "$work/tintin.log" "Korvath Communication Parser version"
wait_for "$work/tintin.log" "The world will reboot in 1 minute."
tmux -L "$tmux_socket" send-keys -t play "/veskoff" Enter
wait_for "$work/tintin.log" "Parsing stopped."
tmux -L "$tmux_socket" send-keys -t play "/veskon" Enter
wait_for "$work/tintin.log" "Now parsing MUD output."
tmux -L "$tmux_socket" send-keys -t play "say hello through vesk" Enter
wait_for "$work/game.txt" "client 1: say hello through vesk"
# TinTin++ splits at ";" itself; its escaped one reaches the game in the line.
tmux -L "$tmux_socket" send-keys -t play 'say hello\; how are you \;)' Enter
wait_for "$work/game.txt" "client 1: say hello; how are you ;)"
wait_for "$work/capture.txt" "Maelis chats 'welcome, Tamsin! ask if you need anything'"
tmux -L "$tmux_socket" send-keys -t play "#end" Enter

# What the player saw: the game without its chat and narrate lines, which
# went to the capture window instead.
for gagged in "Maelis chats 'welcome, Tamsin!" "Dorran narrates 'another halfling"; do
  grep -aqF -- "$gagged" "$work/tintin.log" && fail "the client shows the gagged \"$gagged\""
  grep -aqF -- "$gagged" "$work/capture.txt" || fail "the capture window lacks \"$gagged\""
done
grep -aqF "Hollin says 'Ann narrates 'hello''" "$work/tintin.log" ||
  fail "the client lacks a say line"
# The filter's commands stay with the proxy; the game never sees them.
grep -aq "veskoff\|veskon" "$work/game.txt" && fail "a filter command reached the game"
# No raw MXP on a client that did not ask for it.
grep -aqF "<send" "$work/tintin.log" && fail "the client shows raw MXP"
echo "TinTin++ through the proxy: as expected"
