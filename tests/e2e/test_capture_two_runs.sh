#!/usr/bin/env bash
# Two runs on one capture file: while one run holds it (it has printed into
# it and waits at "Press any key to exit"), a second one is refused at
# start-up with one line naming the file; once the first is over the file
# is free again and holds the first run's print alone.
source "$(dirname "$0")/common.sh" "$@"

printf 'only line\r\n' >a.txt
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
cp "$CAPTURE" "$OUT/expected"

# The second run, on a terminal of its own beside the first.
SECOND="quillet-e2e-second-$$-$RANDOM"
trap 'tmux -L "$SECOND" kill-server 2>/dev/null; cleanup_work' EXIT
second() {
  tmux -L "$SECOND" -f /dev/null new-session -d -s "$1" -x 80 -y 25 -c "$WORK" \
    "$(printf '%q' "$BIN") 2>$(printf '%q' "$OUT/$1.err"); echo \$? >$(printf '%q' "$OUT/$1.exit")"
}
wait_file() {
  for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}
second refused
wait_file "$OUT/refused.exit" || e2e_fail "the second run was not refused at once"
[ "$(cat "$OUT/refused.exit")" = 1 ] || e2e_fail "the second run ended with $(cat "$OUT/refused.exit")"
want="quillet: QUILLET_PRINTER: \"$CAPTURE\" is being written by another run of the program (the capture file is locked)"
[ "$(cat "$OUT/refused.err")" = "$want" ] || e2e_fail "the second run said: $(cat "$OUT/refused.err")"

e2e_send x
expect_clean_exit
second free
sleep 2
[ ! -e "$OUT/free.exit" ] || e2e_fail "a run after the first was refused: $(cat "$OUT/free.err")"
tmux -L "$SECOND" capture-pane -p -t free | grep -qF "Quillet" || e2e_fail "the run after the first did not start"
tmux -L "$SECOND" kill-server
grep -qa '^only line' "$OUT/expected" || e2e_fail "the first run printed nothing"
expect_capture "$OUT/expected"
echo "ok"
