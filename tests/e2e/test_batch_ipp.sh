#!/usr/bin/env bash
# quillet-print to a network printer spoken to by its IPP address: one job
# named after the first file, holding the bytes a capture file would get.
source "$(dirname "$0")/common.sh" "$@"
source "$(dirname "$0")/ipp.sh"
PRINT="$(dirname "$BIN")/quillet-print"

ipp_available
if [ -n "$IPP_WHY" ]; then
  echo "skipped: $IPP_WHY"
  exit 77
fi
ipp_start || e2e_fail "no IPP printer"

printf 'hello\r\nnetwork\r\n' >notes.txt
printf 'second\tfile\r\n' >more.txt
"$PRINT" -o "$OUT/expected" notes.txt more.txt || e2e_fail "the capture print failed"
"$PRINT" -d "$IPP_URI" notes.txt more.txt 2>"$OUT/err" || e2e_fail "the print failed: $(cat "$OUT/err")"
[ -s "$OUT/err" ] && e2e_fail "the print said: $(cat "$OUT/err")"
job=$(ipp_job 1) || e2e_fail "no job at the printer"
cmp "$OUT/expected" "$job" || e2e_fail "the job's bytes differ from the capture stream"
case $(basename "$job") in
  1-[Qq]uillet_notes_txt.*) ;;
  *) e2e_fail "the job should be named after notes.txt: $(basename "$job")" ;;
esac
[ -z "$(find "$IPP_SPOOL" -maxdepth 1 -type f ! -name '*.prn' -name '2-*')" ] ||
  e2e_fail "more than one job"
echo "ok"
