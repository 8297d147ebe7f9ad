#!/usr/bin/env bash
# The title's chase animation sends only the frame cells that change: over
# three seconds (about 20 pictures of 150 ms) the terminal gets less than one
# byte per screen cell per picture, far below what redrawing the whole
# 80 x 25 screen each time would take.
source "$(dirname "$0")/common.sh" "$@"

e2e_start "$BIN"
e2e_wait_for "Quillet!" 10 || e2e_fail "no title"
sleep 2  # the frame has grown; the chase runs
e2e_record_output
sleep 3
bytes=$(e2e_output_bytes)
pictures=20
[ "$bytes" -gt 0 ] || e2e_fail "the chase sent nothing"
[ "$bytes" -lt $((pictures * 80 * 25)) ] ||
  e2e_fail "the chase sent $bytes bytes in 3 s: the whole screen each time"
echo "ok: $bytes bytes for about $pictures pictures"
