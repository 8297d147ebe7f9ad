#!/usr/bin/env bash
# A paste does not drive the program. 10 KB of text with Enter, "S" and
# digits in it, pasted marked (bracketed paste, which the program turns on)
# or unmarked (a burst faster than anyone types), changes nothing in the
# mask entry, the browser or a prompt, and the keys typed after it are
# answered at once. Bracketed paste is off again once the program has ended.
source "$(dirname "$0")/common.sh" "$@"

printf 'some text\r\n' >a.txt
printf 'a document\r\n' >b.doc
paste="$OUT/paste.txt"
awk 'BEGIN { for (i = 1; i <= 200; i++) printf "Some pasted words 12, S and *.c\r" }' >"$paste"
[ "$(wc -c <"$paste")" -gt 6000 ] || e2e_fail "the paste is too short"

# Pastes both ways; the screen must stay as it was.
paste_changes_nothing() {
  local mode before after
  for mode in -p ""; do
    sleep 0.3
    before=$(e2e_screen)
    e2e_paste "$paste" $mode || e2e_fail "tmux did not paste"
    sleep 1
    after=$(e2e_screen)
    if [ "$before" != "$after" ]; then
      diff <(echo "$before") <(echo "$after") >&2
      e2e_fail "$1: the paste (${mode:-unmarked}) changed the screen"
    fi
  done
}

# After the program, cat shows what a paste then sends: no paste marks.
after="$OUT/after.txt"
e2e_start sh -c '"$0"; echo "EXIT-CODE=$?"; exec cat -v >"$1"' "$BIN" "$after"
wait_for_browser A.TXT
paste_changes_nothing "browser"
e2e_send Escape
e2e_wait_for "Press M for new file mask" 5 || e2e_fail "no mask question"
paste_changes_nothing "mask question"
e2e_type m
e2e_wait_for "*." 5 || e2e_fail "no mask entry"
paste_changes_nothing "mask entry"
start=$SECONDS
e2e_type doc
e2e_send Enter
e2e_wait_for "B.DOC" 3 || e2e_fail "the mask typed after the pastes was not taken"
e2e_screen | grep -qF "A.TXT" && e2e_fail "the pasted text reached the mask"
e2e_send Enter
e2e_wait_for "Size of tabs." 5 || e2e_fail "no tab prompt"
paste_changes_nothing "tab prompt"
# A short paste is too short to be told from typing unless it is marked:
# its "S" must not open the printer mode menu.
printf 'S' >"$OUT/short.txt"
e2e_paste "$OUT/short.txt" -p
sleep 0.5
e2e_screen | grep -qF "Size of tabs." || e2e_fail "a pasted S was taken as a key"
e2e_send Escape
e2e_wait_for "EXIT-CODE=0" 3 || e2e_fail "the program did not end at once"
[ $((SECONDS - start)) -lt 10 ] || e2e_fail "the keys after the pastes waited $((SECONDS - start)) s"
printf 'after\r' >"$OUT/short.txt"
e2e_paste "$OUT/short.txt" -p
sleep 0.5
grep -q after "$after" || e2e_fail "the paste after the program did not arrive"
grep -q '200~' "$after" && e2e_fail "bracketed paste was left on: $(cat "$after")"
echo "ok"
