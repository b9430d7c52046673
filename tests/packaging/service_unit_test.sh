#!/usr/bin/env bash
# The systemd user unit of the proxy as installed: systemd-analyze finds no
# fault in it (where systemd-analyze is at hand), and its command line, run
# as the unit runs it, starts the proxy of the instance's game from the
# user's configuration file, which SIGTERM then ends with status 0.
# Usage: service_unit_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
proxy=
cleanup() {
  [ -z "$proxy" ] || kill "$proxy" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "service unit test: $*" >&2
  [ ! -s "$scratch/proxy.err" ] || sed 's/^/  /' "$scratch/proxy.err" >&2
  exit 1
}

cmake --install "$build" --prefix "$scratch/usr" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
unit=$scratch/usr/lib/systemd/user/vesk-proxy@.service
[ -f "$unit" ] || fail "no lib/systemd/user/vesk-proxy@.service installed"

# The unit of one game, as "systemctl --user start vesk-proxy@korvath" makes it.
mkdir -p "$scratch/units" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp "$unit" "$scratch/units/vesk-proxy@korvath.service"
verified=no
if command -v systemd-analyze >/dev/null; then
  # Its documentation is looked up too: the installed manual page.
  if XDG_RUNTIME_DIR=$scratch/runtime MANPATH=$scratch/usr/share/man \
    systemd-analyze verify --user "$scratch/units/vesk-proxy@korvath.service" \
    >"$scratch/verify.log" 2>&1 && [ ! -s "$scratch/verify.log" ]; then
    verified=yes
  elif grep -q "Failed to initialize manager" "$scratch/verify.log"; then
    echo "service unit test: systemd-analyze cannot run here: $(head -1 "$scratch/verify.log")"
  else
    fail "systemd-analyze verify: $(cat "$scratch/verify.log")"
  fi
fi

# The unit's command, its instance specifier filled in as systemd does.
command=$(sed -n 's/^ExecStart=//p' "$unit")
[ "$(wc -l <<<"$command")" -eq 1 ] || fail "not one ExecStart line: $command"
read -r -a words <<<"${command//%I/korvath}"
[ "${words[0]}" = "$scratch/usr/bin/vesk" ] || fail "ExecStart runs ${words[0]}, not the installed vesk"
mkdir -p "$scratch/home/.config/vesk"
cat >"$scratch/home/.config/vesk/proxy.ini" <<INI
[other]
game = 127.0.0.1:1
[korvath]
game = 127.0.0.1:2
listen = 127.0.0.1:0
settings = $scratch/home/settings.ini
INI
(cd "$scratch/home" && exec env -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY \
  HOME="$scratch/home" "${words[@]}" 2>"$scratch/proxy.err") &
proxy=$!
for _ in $(seq 100); do
  grep -q "play on" "$scratch/proxy.err" 2>/dev/null && break
  kill -0 "$proxy" 2>/dev/null || break
  sleep 0.1
done
grep -q "^vesk proxy: options of \[korvath\] in $scratch/home/.config/vesk/proxy.ini$" \
  "$scratch/proxy.err" || fail "the proxy did not take the instance's game"
grep -q "^vesk proxy: play on 127.0.0.1:[0-9]* -> 127.0.0.1:2;" "$scratch/proxy.err" ||
  fail "the proxy did not start on the instance's game"
kill -TERM "$proxy"
status=0
wait "$proxy" || status=$?
proxy=
[ "$status" -eq 0 ] || fail "SIGTERM ended the proxy with status $status"

if [ "$verified" = no ]; then
  echo "service unit test: the unit's command works; systemd-analyze verify skipped"
  exit 77
fi
echo "service unit test: the unit verifies and its command starts the game's proxy"
