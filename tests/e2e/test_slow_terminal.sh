#!/usr/bin/env bash
# A slow line is not flooded: on a terminal whose speed is 2400 baud the
# title sends a few KB before the browser appears (the chase's pictures that
# the line cannot carry are left out), and the browser still comes after
# the title's twelve seconds. At a pseudo-terminal's usual 38400 baud every
# picture goes out.
source "$(dirname "$0")/common.sh" "$@"

printf 'some text\r\n' >a.txt
for case in "2400 0 12000" "38400 90000 1000000"; do
  read -r baud least most <<<"$case"
  # The output is kept from before the program starts.
  e2e_start sh -c 'stty ospeed "$1" 2>/dev/null; sleep 1; exec "$0"' "$BIN" "$baud"
  e2e_record_output
  start=$SECONDS
  wait_for_browser A.TXT
  took=$((SECONDS - start))
  sleep 0.5
  bytes=$(e2e_output_bytes)
  [ "$bytes" -ge "$least" ] && [ "$bytes" -le "$most" ] ||
    e2e_fail "$baud baud: the title and the browser took $bytes bytes, wanted $least to $most"
  [ "$took" -le 20 ] || e2e_fail "$baud baud: the browser came after $took s"
  echo "$baud baud: $bytes bytes, the browser after $took s"
  e2e_send Escape
  e2e_wait_for "Press M for new file mask" 20 || e2e_fail "$baud baud: the browser did not close"
  e2e_send Escape
  expect_clean_exit 20
done
echo "ok"
