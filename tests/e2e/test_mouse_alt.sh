#!/usr/bin/env bash
# The mouse and Alt chords on the real terminal: a left click on the fourth
# entry picks that entry, and Alt+X at a setting prompt is an extended key
# the prompt ignores, not Esc.
source "$(dirname "$0")/common.sh" "$@"

for n in 1 2 3 4 5 6; do printf 'file %s\r\n' "$n" >"f$n.txt"; done
e2e_start "$BIN"
wait_for_browser F6.TXT
# The fourth cell of the first row: row 8, columns 54 to 67 (an SGR report,
# as the terminal sends it for a press and a release at column 58).
e2e_type $'\e[<0;58;8M\e[<0;58;8m'
e2e_wait_for "Size of tabs." 10 || e2e_fail "the click picked nothing"
e2e_screen | grep -qF "F4.TXT" || e2e_fail "the click did not pick the fourth entry"
e2e_send M-x
sleep 0.5
[ -z "$(e2e_exit_code)" ] || e2e_fail "Alt+X ended the program"
e2e_screen | grep -qF "Size of tabs." || e2e_fail "Alt+X left the tab prompt"
e2e_send Escape
expect_clean_exit
echo "ok"
