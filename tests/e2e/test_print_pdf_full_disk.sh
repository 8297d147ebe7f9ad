#!/usr/bin/env bash
# A PDF the disk has no room for: the print cannot be completed, and the
# program ends with exit status 1, leaving neither the PDF nor a temporary
# file on that disk. Needs the right to mount a small file system (root).
source "$(dirname "$0")/common.sh" "$@"

full="$OUT/full"
mkdir "$full"
mount -t tmpfs -o size=64k quillet-e2e "$full" 2>/dev/null || {
  echo "mounting is not permitted"
  exit 77
}
trap 'umount -l "$full"; cleanup_work' EXIT
head -c 1048576 /dev/zero >"$full/.filler" 2>/dev/null
export QUILLET_PRINTER="$full/job.pdf"
printf 'some text\r\n' >a.txt
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "File(s) sent" 20 || e2e_fail "no File(s) sent"
e2e_send x
code=$(e2e_wait_exit 20) || e2e_fail "the program did not end"
[ "$code" = 1 ] || e2e_fail "exit code $code, wanted 1 for a PDF that could not be written"
e2e_text | grep -qF "quillet: cannot write the PDF: No space left on device" ||
  e2e_fail "no word on standard error"
left=$(find "$full" -mindepth 1 ! -name .filler)
[ -z "$left" ] || e2e_fail "left on the full disk: $left"
echo "ok"
