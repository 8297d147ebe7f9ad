#!/usr/bin/env bash
# The quillet-print command: its exit status and message for each cause,
# nothing sent when one file of a list is bad, standard input from a pipe,
# standard output, and a stop by a signal.
set -uo pipefail
BIN=$(realpath "${1:?usage: $0 QUILLET_PRINT}")
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-print-test.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
unset QUILLET_PRINTER QUILLET_CHARSET
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

# expect STATUS TEXT COMMAND...: the exit status, and a phrase of standard error.
expect() {
  local status=$1 text=$2
  shift 2
  "$@" >out.txt 2>err.txt </dev/null
  local got=$?
  [ "$got" = "$status" ] || fail "$* exited $got, not $status: $(cat err.txt)"
  [ -z "$text" ] || grep -qF -- "$text" err.txt || fail "$*: no \"$text\" in: $(cat err.txt)"
}

printf 'one\r\ntwo\r\n' >good.txt
printf '\001\002binary\r\n' >bin.dat
printf '%090d\r\n' 0 >wide.txt
mkdir dir
mkfifo nobody-reads
# A print with printer modes and pages, the bytes a good print gives.
numbered() {
  printf "$1"
  local i
  for ((i = 0; i < $2; i++)); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
}

# Each cause: status, a phrase of the message, the command.
while IFS='#' read -r status text args; do
  [ -z "$status" ] && continue
  eval "set -- $args"
  expect "$status" "$text" "$BIN" "$@"
done <<'EOF'
0## -o out.prn good.txt
64#unknown option '--frobnicate'# --frobnicate good.txt
64#unknown option '-Z'# -2Z good.txt
64#bad value '10' for -T (want a tab size from 1 to 9)# -T 10 good.txt
64#bad value 'x' for --indent# --indent=x good.txt
64#bad value 'bold' for --style# --style=bold good.txt
64#option '--mashed' takes no value# --mashed=yes good.txt
64#option '-o' wants a value# good.txt -o
64#bad value 'no-such-set' for --encoding# --encoding no-such-set good.txt
64#bad value '|' for -d (want a command after the |)# -d '|' good.txt
64#-d and -o do not go together# -d x.prn -o y.prn good.txt
64#--mashed needs printer modes# -2 --no-modes good.txt
64#--indent does not go with --mashed# -2 -i 3 good.txt
65#bin.dat: not a text file# -o out65.prn good.txt bin.dat
65#wide.txt: cannot be mashed: line 1 is 90 columns wide# -2 -o out65.prn wide.txt
66#missing.txt: No such file or directory# -o out66.prn missing.txt good.txt
66#dir: is a directory# -o out66.prn dir
69#/dev/quillet-no-such-printer: no such device# -d /dev/quillet-no-such-printer good.txt
73#nowhere/out.prn:# -o nowhere/out.prn good.txt
73#standard input: cannot make a private directory in nowhere# --work-dir=nowhere -o out73.prn -
73#good.txt: cannot make a private directory in nowhere# -2 -T 4 --work-dir=nowhere -o out73.prn good.txt
74#/dev/full: a write failed# -o /dev/full good.txt
75#the printer stayed off line for 1 second# --timeout=1 -d nobody-reads good.txt
EOF
# A list with a bad file prints nothing.
for f in out65.prn out66.prn out73.prn; do [ -s "$f" ] && fail "$f: something was printed"; done
QUILLET_PRINTER='|' expect 69 'bad value "|"' "$BIN" good.txt
# The capture file is never read as an input, nor emptied.
cp good.txt same.txt
expect 66 "same.txt: is the printer's own capture file" "$BIN" -o same.txt same.txt
cmp -s good.txt same.txt || fail "the input named as the output changed"
# standard output that cannot be written
"$BIN" -o - good.txt >/dev/full 2>err.txt
[ $? = 74 ] && grep -qF "standard output: a write failed" err.txt || fail "-o - to /dev/full: $(cat err.txt)"
# A reader that goes away in mid-print: a failed write, never a success.
awk 'BEGIN { for (i = 1; i <= 50000; i++) printf "line %d of a long file\r\n", i }' >long.txt
"$BIN" -q -o - long.txt 2>err.txt | head -c 1000 >/dev/null
[ "${PIPESTATUS[0]}" = 74 ] && grep -qF "standard output: a write failed" err.txt ||
  fail "-o - to a reader that goes away: ${PIPESTATUS[0]}: $(cat err.txt)"
# A disk that fills in mid-print (a small file system of the test's own,
# where it may mount one).
mkdir small
if mount -t tmpfs -o size=256k tmpfs small 2>/dev/null; then
  "$BIN" -q -o small/out.prn long.txt 2>err.txt
  status=$?
  umount small
  [ "$status" = 74 ] && grep -qF "out.prn" err.txt ||
    fail "-o to a disk that fills: exit $status: $(cat err.txt)"
fi

# The pages of a file, from a pipe and to standard output, and into a file
# that a second print replaces.
numbered 'one\r\ntwo\r\n' 60 >expected
"$BIN" -o out.prn good.txt && "$BIN" -o out.prn good.txt || fail "print to out.prn"
cmp -s expected out.prn || fail "a second print should replace out.prn: $(od -c out.prn | head)"
printf 'one\r\ntwo\r\n' | "$BIN" -o pipe.prn || fail "a print from a pipe"
cmp -s expected pipe.prn || fail "a pipe should print as the file does"
"$BIN" -o - <good.txt >stdout.prn || fail "-o -"
cmp -s expected stdout.prn || fail "-o - should print as the file does"
"$BIN" -o - - <good.txt >dash.prn && cmp -s expected dash.prn || fail "- as the file"
"$BIN" -o - <(printf 'one\r\ntwo\r\n') >subst.prn && cmp -s expected subst.prn ||
  fail "a process substitution should print as the file does"
QUILLET_PRINTER=env.prn "$BIN" good.txt && cmp -s expected env.prn || fail "QUILLET_PRINTER as the printer"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left behind in TMPDIR: $(ls -A "$TMPDIR")"

# The command line's end to end: a tab of 4 as spaces, 60 empty lines, the footer.
got=$(printf 'a\tb\n' | "$BIN" -T 4 -o - | od -c)
want=$(numbered 'a    b\r\n' 61 | od -c)
[ "$got" = "$want" ] || fail "printf | quillet-print -T 4 -o - | od -c gave: $got"
# Silence for a script: nothing on standard error when it is not a terminal.
"$BIN" -o quiet.prn good.txt 2>err.txt && [ ! -s err.txt ] || fail "a print said: $(cat err.txt)"
"$BIN" --help | grep -qF -- "--tab-size=N" || fail "--help"
"$BIN" --version | grep -qF "quillet-print" || fail "--version"

# A stop: SIGINT while the printer is waited for, SIGTERM while standard
# input is read. What was sent is told; the status is 128 + the signal.
# (Job control, so that a job in the background does not ignore SIGINT;
# the waits end by themselves should a stop be missed.)
set -m
# stopped SIGNAL STATUS TEXT COMMAND...: the command in the background,
# the signal half a second later, then its status and a phrase it said.
stopped() {
  local sig=$1 status=$2 text=$3 pid
  shift 3
  "$@" 2>err.txt &
  pid=$!
  pids+=("$pid")
  sleep 0.5
  kill "-$sig" "$pid"
  wait "$pid"
  [ $? = "$status" ] || fail "SIG$sig should give $status"
  grep -qF "$text" err.txt || fail "SIG$sig said: $(cat err.txt)"
}
stopped INT 130 "interrupted: 0 of 1 file sent" "$BIN" --timeout=20 -d nobody-reads good.txt
stopped TERM 143 "standard input: interrupted" "$BIN" -o never.prn < <(sleep 5)
set +m
[ -z "$(ls -A "$TMPDIR")" ] || fail "a stop left behind: $(ls -A "$TMPDIR")"

if ((fails)); then
  echo "$fails failure(s)" >&2
  exit 1
fi
echo ok
