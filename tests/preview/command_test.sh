#!/usr/bin/env bash
# The quillet-preview command: a capture file to a PDF and PNGs, what it
# tells on standard error, and the exit status for bad input and options.
set -uo pipefail
BIN=$(realpath "${1:?usage: $0 QUILLET_PREVIEW}")
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-preview-test.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

# expect STATUS TEXT-IN-STDERR COMMAND...: the exit status and a phrase of the message.
expect() {
  local status=$1 text=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" = "$status" ] || fail "$* exited $got, not $status: $(cat err.txt)"
  grep -qF -- "$text" err.txt out.txt || fail "$*: no \"$text\" in: $(cat err.txt out.txt)"
}

printf '\x1b@Hello\r\n\x1bW\x01wide\f\f' >LPT1.PRN
expect 0 "LPT1.pdf: 2 sheets (1 blank); not rendered: ESC W x1" "$BIN" --paper a4 LPT1.PRN
pdfinfo LPT1.pdf | grep -q '^Pages: *2$' || fail "LPT1.pdf should have 2 pages"
pdfinfo LPT1.pdf | grep -q 'Page size: *595.276 x 841.89' || fail "A4 pages wanted"
pdftotext LPT1.pdf - | grep -q Hello || fail "Hello is not in the PDF"

expect 0 "out.pdf: 2 sheets" "$BIN" --paper=letter --png pics -o out.pdf LPT1.PRN
pdfinfo out.pdf | grep -q 'Page size: *612 x 792' || fail "Letter pages wanted"
[ -f pics/page-001.png ] && [ -f pics/page-002.png ] && [ ! -e pics/page-003.png ] ||
  fail "one PNG a sheet wanted: $(ls pics)"
file pics/page-001.png | grep -q '1275 x 1650' || fail "150 dpi Letter PNG wanted: $(file pics/page-001.png)"

expect 0 "1 sheet" "$BIN" --toshiba -o t.pdf <(printf '\x1bE12x')
# A 12-inch form's sheets are 12 inches long; a 24-pin printer's line
# spacing counts in 1/180 inch.
expect 0 "1 sheet" "$BIN" --paper letter --printer-type=escp2 -o form.pdf <(printf '\x1bC\x00\x0cx\x1b3\x0fy')
pdfinfo form.pdf | grep -q 'Page size: *612 x 864' || fail "8.5x12 inch sheets wanted: $(pdfinfo form.pdf)"
expect 1 "--printer-type: bad value \"nine\" (want epson9, escp2 or toshiba)" "$BIN" --printer-type nine LPT1.PRN

# The PNGs' resolution; the offset in inches or mm; the smooth drawing.
expect 0 "1 sheet" "$BIN" --paper letter --dpi 72 --png dpi72 -o dpi.pdf <(printf 'x')
file dpi72/page-001.png | grep -q '612 x 792' || fail "72 dpi Letter PNG wanted: $(file dpi72/page-001.png)"
for bad in 71 601 1.5 abc ""; do expect 1 "--dpi wants a whole number from 72 to 600" "$BIN" --dpi "$bad" LPT1.PRN; done
expect 0 "1 sheet" "$BIN" --paper letter --offset 0.25in,0.25in --png inch -o inch.pdf <(printf 'moved\r\n')
expect 0 "1 sheet" "$BIN" --paper letter --offset=6.35mm,6.35mm --png mm -o mm.pdf <(printf 'moved\r\n')
expect 0 "1 sheet" "$BIN" --paper letter --png still -o still.pdf <(printf 'moved\r\n')
cmp -s inch/page-001.png mm/page-001.png || fail "0.25in and 6.35mm should move the print alike"
cmp -s inch/page-001.png still/page-001.png && fail "--offset should move the print"
for bad in 0.25in 1,1 0.25in,3in -1mm,0mm 0.25in,0.25pt .in,1in; do
  expect 1 "--offset wants X,Y in inches or mm" "$BIN" --offset "$bad" LPT1.PRN
done
expect 0 "1 sheet" "$BIN" --paper letter --smooth --png smooth -o smooth.pdf <(printf 'moved\r\n')
cmp -s smooth/page-001.png still/page-001.png && fail "--smooth should draw otherwise"

# A capture that starts with the Toshiba reset is read as Toshiba unless
# --epson says otherwise; ESC E 1 2 is then 10 cpi, not bold and "12".
printf '\x1b\x1aI\x1bE12word\r\n\x0c' >TOSHIBA.PRN
expect 0 "TOSHIBA.pdf: 1 sheet; read as Toshiba" "$BIN" --png auto TOSHIBA.PRN
expect 0 "1 sheet" "$BIN" --toshiba --png forced -o forced.pdf TOSHIBA.PRN
grep -q "read as Toshiba" err.txt && fail "--toshiba needs no word on how the stream was read"
cmp -s auto/page-001.png forced/page-001.png || fail "a Toshiba capture should render as with --toshiba"
expect 0 "not rendered: ESC SUB x1" "$BIN" --epson -o epson.pdf TOSHIBA.PRN
pdftotext epson.pdf - | grep -q 12word || fail "--epson should read ESC E as bold"
printf 'text first\r\n\x1b\x1aI' >LATE.PRN
expect 0 "read as Toshiba" "$BIN" -o late.pdf LATE.PRN
printf '\x1b@\x1b\x1aI' >EPSON.PRN
expect 0 "EPSON.pdf: 1 sheet; not rendered: ESC SUB x1" "$BIN" EPSON.PRN
grep -q "read as Toshiba" err.txt && fail "a stream whose first command is ESC @ is Epson's"

# A capture that feeds no sheet writes no PDF (a PDF has a page at least)
# and leaves an earlier one alone; a form feed alone feeds a blank sheet.
: >EMPTY.PRN
expect 0 "EMPTY.pdf: 0 sheets; nothing was printed, so no PDF was written" "$BIN" EMPTY.PRN
[ -e EMPTY.pdf ] && fail "an empty capture should write no PDF"
echo earlier >EMPTY.pdf
expect 0 "0 sheets" "$BIN" EMPTY.PRN
[ "$(cat EMPTY.pdf)" = earlier ] || fail "an earlier EMPTY.pdf should stay as it was"
ls -a | grep -q '^\.EMPTY\.pdf\.' && fail "a temporary file was left behind"
expect 0 "1 sheet (1 blank)" "$BIN" -o blank.pdf <(printf '\f')
pdfinfo blank.pdf | grep -q '^Pages: *1$' || fail "a blank sheet should make one page"
expect 0 "Usage: quillet-preview" "$BIN" --help
expect 0 "quillet-preview" "$BIN" --version

expect 1 "cannot read missing.prn" "$BIN" missing.prn
mkdir adir
expect 1 "cannot read adir" "$BIN" adir
printf 'x' >secret.prn && chmod 000 secret.prn
if [ "$(id -u)" != 0 ]; then expect 1 "cannot read secret.prn" "$BIN" secret.prn; fi
expect 1 "cannot write nodir/x.pdf" "$BIN" -o nodir/x.pdf LPT1.PRN
expect 1 "cannot write adir" "$BIN" -o adir LPT1.PRN
expect 1 "unknown option \"--fast\"" "$BIN" --fast LPT1.PRN
expect 1 "unknown paper \"legal\"" "$BIN" --paper legal LPT1.PRN
expect 1 "-o needs a value" "$BIN" LPT1.PRN -o
expect 1 "no capture file given" "$BIN"
# A failed run leaves an earlier PDF as it was and no temporary file.
cp out.pdf keep.pdf
expect 1 "unknown option" "$BIN" -o out.pdf --bad LPT1.PRN
cmp -s out.pdf keep.pdf || fail "out.pdf was touched by a failed run"
ls -a | grep -q '^\.out\.pdf\.' && fail "a temporary file was left behind"

# Runaway streams: a 10 MB line without a line end wraps sheet after sheet;
# a stream of form feeds stops at the cap on blank sheets and says so.
head -c 10000000 /dev/zero | tr '\0' 'x' >long.prn
expect 0 "long.pdf: 1894 sheets" "$BIN" --paper letter long.prn
head -c 10005 /dev/zero | tr '\0' '\f' >feeds.prn
expect 0 "10000 sheets (10000 blank); 5 more blank sheets left out past the cap" "$BIN" feeds.prn
pdfinfo feeds.pdf | grep -q '^Pages: *10000$' || fail "10000 blank pages wanted"
printf 'x\x1bK\xff\xff' >cut.prn
expect 0 "the stream ended inside a command" "$BIN" cut.prn

# "-" reads standard input, "-o -" writes standard output, as a filter's
# ends: a whole PDF there, or nothing at all when there is nothing to show.
expect 0 "standard output: 2 sheets" sh -c '"$0" - <LPT1.PRN >stdin.pdf' "$BIN"
pdfinfo stdin.pdf | grep -q '^Pages: *2$' || fail "a PDF of 2 pages wanted from standard input"
expect 0 "standard output: 2 sheets" sh -c '"$0" -o - LPT1.PRN >stdout.pdf' "$BIN"
pdftotext stdout.pdf - | grep -q Hello || fail "Hello is not in the PDF on standard output"
expect 0 "piped.pdf: 2 sheets" sh -c 'cat LPT1.PRN | "$0" -o piped.pdf -' "$BIN"
pdfinfo piped.pdf | grep -q '^Pages: *2$' || fail "a PDF of 2 pages wanted from a pipe"
expect 0 "nothing was printed" sh -c '"$0" - </dev/null >nothing.pdf' "$BIN"
[ ! -s nothing.pdf ] || fail "nothing to show should write nothing on standard output"
expect 1 "cannot write standard output" sh -c '"$0" -o - LPT1.PRN >/dev/full' "$BIN"
ls -A "${TMPDIR:-/tmp}" | grep -q '^quillet-preview\.' && fail "a temporary file was left behind"

[ "$fails" = 0 ] && echo ok
exit $((fails > 0))
