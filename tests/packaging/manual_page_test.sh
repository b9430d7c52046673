#!/usr/bin/env bash
# The manual page against the program's own --help, so that the two cannot
# drift apart: every command of "vesk --help" has its section, every option
# that a command's --help names is described in that section and every option
# described there is one that --help names, and every environment variable
# that a help text names is under ENVIRONMENT. Then the page renders without
# a warning, and the bash completion offers what --help names.
# Usage: manual_page_test.sh VESK PAGE COMPLETION
set -euo pipefail
vesk=$1
page=$2
completion=$3
failures=0
fail() {
  echo "manual page test: $*" >&2
  failures=$((failures + 1))
}

# The page's text of one section or subsection, with roff's "\-" as "-".
section_of() {
  awk -v heading="$1" '
    /^\.S[HS] / { inside = ($0 == heading) ; next }
    inside' "$page" | sed 's/\\-/-/g'
}

# The options a command's help names, "--help" aside.
options_of_help() {
  "$vesk" "$@" --help | grep -oE -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u
}

# The options that a section describes: the first word of each .TP tag.
options_of_section() {
  section_of "$1" | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' |
    grep -oE -- '--[a-z][a-z-]*' | sort -u
}

commands=$("$vesk" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p')
[ -n "$commands" ] || fail "vesk --help lists no command"
for command in $commands; do
  heading=".SS \"vesk ${command//-/\\-}\""
  grep -qxF "$heading" "$page" || { fail "no section $heading"; continue; }
  help=$(options_of_help "$command")
  described=$(options_of_section "$heading")
  missing=$(comm -23 <(echo "$help") <(echo "$described"))
  extra=$(comm -13 <(echo "$help") <(echo "$described"))
  [ -z "$missing" ] || fail "vesk $command --help has options the page lacks: $missing"
  [ -z "$extra" ] || fail "the page describes options that vesk $command --help lacks: $extra"
done

for option in --help --version; do
  section_of ".SH SYNOPSIS" | grep -q -- "$option" || fail "SYNOPSIS lacks $option"
done

environment=$(section_of ".SH ENVIRONMENT" | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }')
helps=$("$vesk" --help; for command in $commands; do "$vesk" "$command" --help; done)
for variable in DISPLAY $(grep -oE '\$[A-Z][A-Z_]+|VESK_[A-Z_]+' <<<"$helps" | tr -d '$' |
  sort -u); do
  grep -qx ".B $variable" <<<"$environment" || fail "ENVIRONMENT lacks $variable"
done
for status in 0 1 2; do
  section_of '.SH "EXIT STATUS"' | grep -qx ".B $status" || fail "EXIT STATUS lacks $status"
done

if ! MANWIDTH=80 man --warnings -l -P cat "$page" >/dev/null 2>"${TMPDIR:-/tmp}/vesk-man.$$"; then
  fail "man -l failed"
fi
[ ! -s "${TMPDIR:-/tmp}/vesk-man.$$" ] || fail "man warns: $(cat "${TMPDIR:-/tmp}/vesk-man.$$")"
rm -f "${TMPDIR:-/tmp}/vesk-man.$$"

# The completion asks the same program, found on PATH as a user's would be.
offered=$(PATH="$(dirname "$vesk"):$PATH" bash -c '
  source "$1"
  COMP_WORDS=(vesk proxy --); COMP_CWORD=2; _vesk vesk -- proxy
  printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" | sort -u)
missing=$(comm -23 <(options_of_help proxy) <(echo "$offered"))
[ -z "$missing" ] || fail "the completion of vesk proxy lacks: $missing"
offered=$(PATH="$(dirname "$vesk"):$PATH" bash -c '
  source "$1"
  COMP_WORDS=(vesk s); COMP_CWORD=1; _vesk vesk s vesk
  printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" | sort | tr '\n' ' ')
[ "$offered" = "serve-log settings " ] || fail "the completion of \"vesk s\" is: $offered"

[ "$failures" -eq 0 ] || exit 1
echo "manual page test: the page describes what --help names"
