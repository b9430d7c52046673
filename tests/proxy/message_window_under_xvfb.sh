#!/usr/bin/env bash
# The proxy on a display (Xvfb): a message box of the plugin opens a window
# that holds no session (another client plays on while it is open), closing
# it (Return, pressed with xdotool) leaves the proxy serving, and SIGINT
# while the settings dialog is open closes the dialog and ends the proxy
# with exit status 0.
# Usage: message_window_under_xvfb.sh VESK SAMPLE_LOG
# Exit status 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

vesk=$1
sample_log=$2
wait_seconds=20

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool not found (Debian packages xvfb, xdotool)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-xvfb-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for file in "$work"/*.txt; do
    [ -f "$file" ] && { echo "----- $(basename "$file")"; cat -v "$file"; }
  done
  exit 1
}

# Waits until COMMAND succeeds, at most $wait_seconds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq $((wait_seconds * 10))); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$what: not after ${wait_seconds}s"
}
holds() { grep -aqF -- "$2" "$1"; }

port_after() {
  sed -n "s/.*$2 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p" "$1" | head -n 1
}

# A display of its own: Xvfb picks a free number and writes it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display-number.txt" \
  2>"$work/xvfb-notes.txt" &
pids+=($!)
wait_until "Xvfb's display number" test -s "$work/display-number.txt"
export DISPLAY=":$(head -n 1 "$work/display-number.txt")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

"$vesk" serve-log "$sample_log" --listen 127.0.0.1:0 --rate 4000 \
  >"$work/game.txt" 2>"$work/game-notes.txt" &
pids+=($!)
wait_until "the game's start line" holds "$work/game-notes.txt" "playing"
game_port=$(port_after "$work/game-notes.txt" "on")

"$vesk" proxy "127.0.0.1:$game_port" --listen 127.0.0.1:0 --capture-listen 127.0.0.1:0 \
  --message-windows --settings "$work/settings.ini" --log-dir "$work" \
  >"$work/proxy-out.txt" 2>"$work/proxy.txt" &
proxy=$!
pids+=($proxy)
wait_until "the proxy's start line" holds "$work/proxy.txt" "capture window on"
play_port=$(port_after "$work/proxy.txt" "play on")

# A client NAME, its output collected in NAME.txt; type NAME LINE types.
declare -A client_fds
client() {
  local fd
  exec {fd}<>"/dev/tcp/127.0.0.1/$play_port"
  client_fds[$1]=$fd
  cat <&"$fd" >"$work/$1.txt" &
  pids+=($!)
}
type() { printf '%s\r\n' "$2" >&"${client_fds[$1]}"; }

box_window() { xdotool search --name "^Korvath Communication Parser$"; }

client first
wait_until "the first client's welcome" holds "$work/first.txt" "Korvath Communication Parser version"
type first "#veskoff"
wait_until "the first client's message line" holds "$work/first.txt" \
  "[Korvath Communication Parser] Parsing stopped."
wait_until "the message on the console" holds "$work/proxy.txt" \
  "session 1: [Korvath Communication Parser] Parsing stopped."
wait_until "the message's window" box_window
window=$(box_window | head -n 1)

# The box holds no one: a second client plays while it is open.
client second
wait_until "the second client's welcome" holds "$work/second.txt" "Korvath Communication Parser version"
type second "say while the box is open"
wait_until "the game's text for the second client" holds "$work/second.txt" "Hollin says"
wait_until "the second client's line at the game" holds "$work/game.txt" \
  "client 2: say while the box is open"
box_window >/dev/null || fail "the box closed by itself"

xdotool windowfocus --sync "$window"
xdotool key Return
wait_until "the box to close" sh -c '! xdotool search --name "^Korvath Communication Parser$"'
kill -0 "$proxy" 2>/dev/null || fail "closing the box ended the proxy"

# The proxy serves on; the settings dialog then holds every session until
# SIGINT closes it and ends the proxy cleanly.
client third
wait_until "the third client's welcome" holds "$work/third.txt" "Korvath Communication Parser version"
type third "#vesksetup"
wait_until "the dialog's console line" holds "$work/proxy.txt" "settings dialog is open"
wait_until "the dialog's window" sh -c 'xdotool search --name "Korvath Communication Parser" | grep -q .'
kill -INT "$proxy"
status=0
for _ in $(seq $((wait_seconds * 10))); do
  kill -0 "$proxy" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$proxy" 2>/dev/null && fail "SIGINT did not end the proxy while the dialog was open"
wait "$proxy" || status=$?
[ "$status" -eq 0 ] || fail "the proxy ended with exit status $status"
holds "$work/proxy.txt" "settings dialog is closed" || fail "the console does not say the dialog closed"
holds "$work/proxy.txt" "session 3: client" || fail "no console line for the third session's end"
echo "A message box under Xvfb: as expected"
