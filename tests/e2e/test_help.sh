# --help, -h and --version answer on standard output and exit 0 before any
# terminal or setting check, so they work in a pipe with no terminal at all.
# Usage: test_help.sh BINARY
set -u
BIN=${1:?usage: $0 BINARY}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-help.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for arg in --help -h "t --help"; do
  # A bad setting and a terminal that cannot draw do not stand in the way.
  # shellcheck disable=SC2086
  env TERM=dumb QUILLET_DRIVES='nonsense' "$BIN" $arg </dev/null >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" = 0 ] || fail "$arg: exit code $code"
  head -1 "$work/out" | grep -q "^Usage: quillet" || fail "$arg: no usage line: $(head -3 "$work/out")"
  grep -q QUILLET_PRINTER "$work/out" || fail "$arg: the settings are not named"
  [ ! -s "$work/err" ] || fail "$arg: something on standard error: $(cat "$work/err")"
done

env TERM=dumb "$BIN" --version </dev/null >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 0 ] || fail "--version: exit code $code"
[ "$(cat "$work/out")" = "quillet 1.0" ] || fail "--version printed: $(cat "$work/out")"

# Into a pipe that is closed early: no hang, no crash.
"$BIN" --help </dev/null | head -c 10 >/dev/null || fail "--help into a short pipe"

echo "PASS: help and version"
