#!/usr/bin/env bash
# The real binary starts, shows the title, then the main screen; Esc ends it
# with exit code 0 and the pane shows again what it showed before.
source "$(dirname "$0")/common.sh" "$@"

# A shell around the program prints a line before it and its exit code after
# it, then stays, so that the pane can be read as the user would see it.
e2e_start sh -c 'echo BEFORE-THE-PROGRAM; "$0"; echo "EXIT-CODE=$?"; sleep 60' "$BIN"
e2e_wait_for "Quillet!" 10 || e2e_fail "no title"
e2e_wait_for "SpaceBar-Back up" 30 || e2e_fail "no main screen after the title"
# The working directory, the root of D:, is empty: the browser has nothing
# to list and the mask question follows at once.
e2e_wait_for "Press M for new file mask, or Esc to quit." 10 || e2e_fail "no mask question"
e2e_send Escape
e2e_wait_for "EXIT-CODE=" 10 || e2e_fail "the program did not end"
e2e_screen | grep -qF "EXIT-CODE=0" || e2e_fail "exit code not 0"
e2e_screen | grep -qF "SpaceBar-Back up" && e2e_fail "the program's screen is still shown"
[ "$(e2e_row 1)" = BEFORE-THE-PROGRAM ] || e2e_fail "the pane does not show what it showed before"
[ "$(e2e_row 2)" = EXIT-CODE=0 ] || e2e_fail "the terminal was not given back as it was"
echo "ok"
