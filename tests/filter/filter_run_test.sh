#!/usr/bin/env bash
# The filter run as the print system runs it: the job's words on the
# command line, the queue's PPD in $PPD, $CONTENT_TYPE and $TMPDIR set, a
# working directory it cannot write (as the print system's user, when the
# test runs as root). What it writes, what it says on standard error and
# its exit status.
# Usage: filter_run_test.sh QUILLET_ESCP PPD_DIR [QUILLET_PRINT]
set -uo pipefail
FILTER=$(realpath "${1:?usage: $0 QUILLET_ESCP PPD_DIR [QUILLET_PRINT]}")
PPDS=$(realpath "${2:?usage: $0 QUILLET_ESCP PPD_DIR [QUILLET_PRINT]}")
PRINT=${3:+$(realpath "$3")}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-escp-test.XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

# The print system's user, where the test may become it.
as_lp=()
if [ "$(id -u)" -eq 0 ] && id lp >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  as_lp=(setpriv --reuid=lp --regid=lp --clear-groups --)
  # A build in a folder the print system's user cannot reach runs as root.
  "${as_lp[@]}" test -x "$FILTER" || as_lp=()
fi
mkdir -p tmp
[ ${#as_lp[@]} -gt 0 ] && chown lp tmp

# run PPD OPTIONS COPIES [FILE]: the filter as a job's, standard input from
# in.txt when no file is named; out.prn, err.txt and $status.
run() {
  local ppd=$1 options=$2 copies=$3
  shift 3
  (cd / && env -i PATH=/usr/bin:/bin PPD="$PPDS/$ppd.ppd" CONTENT_TYPE=text/plain \
    FINAL_CONTENT_TYPE=application/vnd.epson.escp TMPDIR="$work/tmp" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" "${as_lp[@]}" \
    "$FILTER" 42 ann "notes.txt" "$copies" "$options" "$@" <"$work/in.txt" >"$work/out.prn" \
    2>"$work/err.txt")
  status=$?
  [ -z "$(ls -A tmp)" ] || fail "work files left in TMPDIR: $(ls tmp)"
}
# The sheets the PAGE: lines name, added up.
sheets_told() { awk '/^PAGE: [0-9]+ [0-9]+$/ { n += $3 } END { print n + 0 }' err.txt; }
form_feeds() { tr -cd '\f' <out.prn | wc -c; }

# Files to print: two pages and a bit of numbered lines with tabs (and
# over 200 lines, for two mashed sheets).
for i in $(seq 240); do printf 'line %d\tof the listing\r\n' "$i"; done >listing.txt
chmod 644 listing.txt

# The filter's pages are quillet-print's for the same settings, once a
# copy: a table of queue, job options, copies, file and quillet-print's
# options.
{
  printf 'own\tpages\r\n\fsecond page\r\n'
  printf 'x\ty\r\n'
} >formfeeds.txt
printf 'ends in a form feed\r\n\f' >trailing.txt
printf 'caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d\r\n' >utf8.txt
chmod 644 formfeeds.txt trailing.txt utf8.txt
if [ -n "$PRINT" ]; then
  while IFS='|' read -r ppd options copies file flags; do
    [ -z "$ppd" ] && continue
    cp "$file" in.txt
    run "$ppd" "$options" "$copies"
    [ "$status" = 0 ] || { fail "$ppd '$options': exit $status: $(cat err.txt)"; continue; }
    # shellcheck disable=SC2086
    "$PRINT" -q $flags -o - "$file" >one.prn 2>print-err.txt ||
      { fail "quillet-print $flags: $(cat print-err.txt)"; continue; }
    for _ in $(seq "$copies"); do cat one.prn; done >expected
    cmp -s expected out.prn || fail "$ppd '$options' x$copies: not quillet-print $flags's bytes"
  done <<'TABLE'
quillet-epson9||1|listing.txt|
quillet-epson9|QuilletPad=5|1|listing.txt|-i 5
quillet-epson9|QuilletTabSize=4 QuilletPageNumbers=False|2|listing.txt|-T 4 -B
quillet-epson9|TabWidth=3 page-left=2 noprettyprint|1|listing.txt|-T 3 -i 2 -B
quillet-epson9|QuilletMashed=True|1|listing.txt|-2
quillet-epson9|columns=2 QuilletTabSize=5|3|formfeeds.txt|-2 -T 5
quillet-epson9|QuilletStyle=12-nlq|1|listing.txt|--style=12-nlq
quillet-epson9|cpi=17 QuilletPad=1|2|listing.txt|--style=condensed -i 1
quillet-epson9|QuilletStyle=10-draft|1|formfeeds.txt|--style=10-draft
quillet-epson9|QuilletPad=3|2|trailing.txt|-i 3
quillet-epson9|Frobnicate=yes QuilletPad=12|1|utf8.txt|
quillet-epson9|PageSize=FanFoldGerman|1|listing.txt|--form=12in
quillet-epson9|PageSize=FanFoldUS QuilletMashed=True|1|listing.txt|--form=11in -2
quillet-toshiba||1|listing.txt|--toshiba
quillet-toshiba|QuilletStyle=condensed QuilletMashed=True|2|listing.txt|--toshiba --style=condensed -2
TABLE
fi

# A file on the command line and on standard input print the same.
printf 'hello\r\nqueue\r\n' >in.txt
chmod 644 in.txt
{
  printf 'hello\r\nqueue\r\n'
  for _ in $(seq 60); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
} >expected
run quillet-epson9 "" 1
[ "$status" = 0 ] || fail "standard input: exit $status: $(cat err.txt)"
cmp -s expected out.prn || fail "standard input: not the numbered page"
run quillet-epson9 "" 1 "$work/in.txt"
[ "$status" = 0 ] || fail "a named file: exit $status: $(cat err.txt)"
cmp -s expected out.prn || fail "a named file: not the numbered page"
grep -q '^ATTR: job-media-progress=100$' err.txt || fail "no progress to 100: $(cat err.txt)"

# PAGE: lines add up to the sheets sent, copies included.
cp listing.txt in.txt
for copies in 1 3; do
  run quillet-epson9 "QuilletPad=2" "$copies"
  [ "$status" = 0 ] || fail "$copies copies: exit $status"
  [ "$(form_feeds)" = $((4 * copies)) ] || fail "$copies copies: $(form_feeds) sheets, not $((4 * copies))"
  [ "$(sheets_told)" = "$(form_feeds)" ] || fail "$copies copies: PAGE: lines tell $(sheets_told) sheets"
done

# Curly quotes and dashes in UTF-8 print as the program converts them,
# with nothing dropped.
printf '\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x94 caf\xc3\xa9\n' >in.txt
run quillet-epson9 "QuilletPageNumbers=False" 1
[ "$status" = 0 ] || fail "UTF-8: exit $status: $(cat err.txt)"
printf '"quoted" - caf\x82\r\n\f' | cmp -s - out.prn || fail "UTF-8: $(od -c out.prn | head -3)"

# Printer data that starts with ESC goes through as it is, once a copy.
printf '\x1b@\x1bx\x01first\r\n\fsecond\r\n\f' >in.txt
run quillet-epson9 "QuilletPad=5 QuilletMashed=True" 2
[ "$status" = 0 ] || fail "ESC data: exit $status"
cat in.txt in.txt | cmp -s - out.prn || fail "ESC data is not passed through as it is"
[ "$(sheets_told)" = 4 ] || fail "ESC data: PAGE: lines tell $(sheets_told) sheets, not 4"

# So does a capture of a mashed print, which starts with its test byte.
if [ -n "$PRINT" ]; then
  "$PRINT" -q -2 -o - listing.txt >in.txt
  run quillet-epson9 "QuilletPad=5" 1
  [ "$status" = 0 ] || fail "mashed capture: exit $status: $(cat err.txt)"
  cmp -s in.txt out.prn || fail "a mashed capture is not passed through as it is"
fi

# Mashed with tabs widened goes through a work file in TMPDIR (and the
# check above finds it gone).
cp listing.txt in.txt
run quillet-epson9 "QuilletMashed=True QuilletTabSize=4" 1
[ "$status" = 0 ] || fail "mashed: exit $status: $(cat err.txt)"
grep -q "( Column 1 )" out.prn || fail "mashed: no column heading"

# What is not printed says why, on an ERROR: line, and exits 1.
expect_error() {
  [ "$status" = 1 ] || fail "$1: exit $status, not 1"
  grep -q "^ERROR: .*$2" err.txt || fail "$1: no ERROR: line with \"$2\": $(cat err.txt)"
}
printf 'binary\x01\x02data\n' >in.txt
run quillet-epson9 "" 1
expect_error "not text" "notes.txt: not a text file"
[ ! -s out.prn ] || fail "not text: something was printed"
printf '%100s\n' wide >in.txt
run quillet-epson9 "QuilletMashed=True" 1
expect_error "too wide to mash" "notes.txt: cannot be mashed"
run quillet-epson9 "" 1 "$work/missing.txt"
expect_error "missing file" "notes.txt: No such file"
cp listing.txt in.txt
(cd / && PPD="$PPDS/quillet-epson9.ppd" TMPDIR="$work/tmp" "$FILTER" 1 ann notes.txt 1 "" <"$work/in.txt" >/dev/full 2>"$work/err.txt")
status=$?
expect_error "a full device" "notes.txt: a write failed"
(cd / && TMPDIR="$work/nowhere" "$FILTER" 1 ann notes.txt 1 "" <"$work/in.txt" >/dev/null 2>"$work/err.txt")
status=$?
expect_error "no work directory" "cannot make a private directory in $work/nowhere"
"$FILTER" 1 ann >/dev/null 2>err.txt
[ $? = 1 ] && grep -q "^Usage: quillet-escp" err.txt || fail "too few words: $(cat err.txt)"

# A cancelled job (SIGTERM) in mid-print ends its line, feeds the sheet
# out and resets the printer, and exits 1.
awk 'BEGIN { for (i = 1; i <= 200000; i++) printf "a long listing, line %d\r\n", i }' >in.txt
for ppd in quillet-epson9:'\x1b@' quillet-toshiba:'\x1b\x1aI'; do
  rm -f pipe
  mkfifo pipe
  (cd / && TMPDIR="$work/tmp" PPD="$PPDS/${ppd%%:*}.ppd" exec "$FILTER" 7 ann big 1 "" <"$work/in.txt" \
    >"$work/pipe" 2>"$work/err.txt") &
  pid=$!
  exec 3<pipe
  head -c 200000 <&3 >part1
  kill -TERM "$pid"
  cat <&3 >part2
  exec 3<&-
  wait "$pid"
  status=$?
  cat part1 part2 >out.prn
  [ "$status" = 1 ] || fail "cancelled (${ppd%%:*}): exit $status"
  [ "$(stat -c %s out.prn)" -lt "$(stat -c %s in.txt)" ] || fail "cancelled: the whole file went"
  tail -c "$(printf "$ppd" | sed 's/^[^:]*://' | wc -c | awk '{print $1 + 3}')" out.prn |
    cmp -s - <(printf "\r\n\f${ppd#*:}") ||
    fail "cancelled (${ppd%%:*}): ends $(tail -c 8 out.prn | od -c | head -1)"
  [ "$(sheets_told)" = "$(form_feeds)" ] || fail "cancelled: PAGE: lines tell $(sheets_told) sheets"
  grep -q "^INFO: Job cancelled" err.txt || fail "cancelled: $(cat err.txt)"
done
[ -z "$(ls -A tmp)" ] || fail "work files left in TMPDIR: $(ls tmp)"

[ "$fails" = 0 ] && echo "PASS: filter run" || exit 1
