#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the build, unpacked
# into a scratch root, and run from there: the version, a replay of the
# installed sample (which must give what the build's own program gives), a
# command that runs in the Qt companion, and the manual page.
# Usage: package_test.sh BUILD_DIR VERSION CPACK
set -euo pipefail
build=$1
version=$2
cpack=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$scratch/package/vesk_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$scratch/package")"

# The dependencies are the Debian packages of the libraries it links.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6network6 libqt6widgets6 zlib1g; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
for file in bin/vesk libexec/vesk/vesk-qt share/vesk/Vesk.dat share/vesk/korvath-evening.log \
  share/man/man1/vesk.1.gz share/bash-completion/completions/vesk \
  lib/systemd/user/vesk-proxy@.service; do
  [ -f "$usr/$file" ] || fail "the package has no /usr/$file"
done

# The user unit runs the vesk that the package puts on the user's machine.
grep -qx "ExecStart=/usr/bin/vesk proxy --game %I" "$usr/lib/systemd/user/vesk-proxy@.service" ||
  fail "the user unit does not run /usr/bin/vesk"

[ "$("$usr/bin/vesk" --version)" = "vesk $version" ] || fail "vesk --version: wrong text"

"$usr/bin/vesk" replay --clock 2026-12-22T20:00:00 "$usr/share/vesk/korvath-evening.log" \
  >"$scratch/installed.txt" || fail "the installed vesk replay failed"
"$build/src/app/vesk" replay --clock 2026-12-22T20:00:00 "$usr/share/vesk/korvath-evening.log" \
  >"$scratch/built.txt"
[ -s "$scratch/installed.txt" ] || fail "the installed replay wrote nothing"
cmp -s "$scratch/installed.txt" "$scratch/built.txt" ||
  fail "the installed replay differs from the build's"

# The companion is found where the package puts it.
"$usr/bin/vesk" proxy --help | grep -q "^usage: vesk proxy" || fail "vesk proxy --help failed"

MANWIDTH=80 man -l -P cat "$usr/share/man/man1/vesk.1.gz" >"$scratch/manual.txt" \
  2>"$scratch/manual.err" || fail "man -l failed: $(cat "$scratch/manual.err")"
[ ! -s "$scratch/manual.err" ] || fail "man -l warned: $(cat "$scratch/manual.err")"
grep -q "vesk proxy" "$scratch/manual.txt" || fail "the manual page lacks vesk proxy"

echo "package test: $(basename "$deb") installs and runs"
