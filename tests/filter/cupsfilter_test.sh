#!/usr/bin/env bash
# The queue's PPD files and the filter through the print system's own
# filter runner: the PPDs pass its checker, and cupsfilter, with a folder
# of programs of the test's own (ServerBin) holding the filter and the
# file type beside it (ServerRoot), picks the filter for plain text and
# prints with the PPD's defaults and the job's options, copies included.
# Usage: cupsfilter_test.sh QUILLET_ESCP PPD_DIR TYPES_FILE
set -uo pipefail
FILTER=$(realpath "${1:?usage: $0 QUILLET_ESCP PPD_DIR TYPES_FILE}")
PPDS=$(realpath "${2:?usage: $0 QUILLET_ESCP PPD_DIR TYPES_FILE}")
TYPES=$(realpath "${3:?usage: $0 QUILLET_ESCP PPD_DIR TYPES_FILE}")
for tool in cupsfilter cupstestppd; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "skipped: $tool is not installed (cups, cups-client)"; exit 77; }
done
PATH=$PATH:/usr/sbin
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-cupsfilter-test.XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

# The filter where the print system looks for it, under a root of the
# test's own: the checker finds it there.
mkdir -p root/usr/lib/cups/filter bin/filter etc
cp "$FILTER" root/usr/lib/cups/filter/quillet-escp
cp "$FILTER" bin/filter/quillet-escp
chmod 755 bin bin/filter bin/filter/quillet-escp
cp "$TYPES" etc/
for ppd in quillet-epson9 quillet-toshiba; do
  cupstestppd -W all -R "$work/root" "$PPDS/$ppd.ppd" >check.txt 2>&1 ||
    fail "$ppd.ppd: $(cat check.txt)"
  grep -q "Missing cupsFilter2" check.txt && fail "$ppd.ppd: the checker finds no filter"
done

cat >cups-files.conf <<CONF
ServerBin $work/bin
ServerRoot $work/etc
CONF
filter() {
  local ppd=$1
  shift
  cupsfilter -c cups-files.conf -p "$PPDS/$ppd.ppd" -e -m printer/dotmatrix "$@" >out.prn 2>err.txt
}

printf 'hello\r\nqueue\r\n' >a.txt
{
  printf '     hello\r\n     queue\r\n'
  for _ in $(seq 60); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
} >page
filter quillet-epson9 -o QuilletPad=5 -n 2 a.txt || fail "cupsfilter: $(cat err.txt)"
cat page page | cmp -s - out.prn || fail "pad 5, two copies: $(od -c out.prn | head -5)"
grep -q '^PAGE: 2 1$' err.txt || fail "no PAGE: line for the second sheet: $(cat err.txt)"

# The Toshiba queue: its printer mode's bytes are the Toshiba family's.
filter quillet-toshiba -o QuilletStyle=12-nlq -o QuilletPageNumbers=False a.txt ||
  fail "cupsfilter: $(cat err.txt)"
printf '\x1b\x1aI\x1b*1\x1bE10hello\r\nqueue\r\n\f' | cmp -s - out.prn ||
  fail "Toshiba 12 cpi NLQ: $(od -c out.prn | head -3)"

# Printer data given as text: the filter passes it through as it is.
printf '\x1b@\x1bx\x01ready\r\n\f' >ready.prn
filter quillet-epson9 -i text/plain -o QuilletPad=5 ready.prn || fail "cupsfilter: $(cat err.txt)"
cmp -s ready.prn out.prn || fail "printer data changed: $(od -c out.prn | head -3)"

[ "$fails" = 0 ] && echo "PASS: cupsfilter" || exit 1
