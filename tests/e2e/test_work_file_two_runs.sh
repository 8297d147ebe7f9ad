#!/usr/bin/env bash
# Two runs in one directory print the same file mashed at tab size 4. The
# first holds its work file while its printer stalls; the second finds the
# name taken, says so, gets the drive choice and prints from drive E:. Both
# captures come out whole, and no work file is left.
source "$(dirname "$0")/common.sh" "$@"

awk 'BEGIN { for (i = 1; i <= 3000; i++) printf "line %d\tof a file printed twice\r\n", i }' >two.txt
OTHER=$(mktemp -d "${TMPDIR:-/tmp}/quillet-e2e-other.XXXXXX")
export QUILLET_DRIVES="D=$WORK;E=$OTHER"
go="$OUT/go"
first="$OUT/first.prn"
second="$OUT/second.prn"

# Two sessions: the library drives one at a time, so the first's is put
# aside while the second runs.
first_socket="" first_dir=""
cleanup_both() {
  e2e_stop
  if [ -n "$first_socket" ]; then
    tmux -L "$first_socket" kill-server 2>/dev/null
    rm -rf "$first_dir"
  fi
  rm -rf "$WORK" "$OUT" "$OTHER"
}
trap cleanup_both EXIT

# Chooses TWO.TXT with tab size 4 and mashed text, then F1.
print_mashed() {
  wait_for_browser TWO.TXT
  # TWO.TXT is listed first, before the first run's WQ6DOC.TMP.
  e2e_send Enter
  e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
  e2e_type 4
  e2e_wait_for "Left margin pad" 5 || e2e_fail "no pad prompt"
  e2e_send Enter
  e2e_wait_for "to mash text" 5 || e2e_fail "no mash prompt"
  e2e_type y
  e2e_wait_for "to back up" 5 || e2e_fail "no final choice"
  e2e_send F1
}

# The first run: its printer takes nothing until the test lets it go.
QUILLET_PRINTER="|while [ ! -e $(printf '%q' "$go") ]; do sleep 0.05; done; cat > $(printf '%q' "$first")" \
  e2e_start "$BIN"
print_mashed
e2e_wait_for "stop printing." 15 || e2e_fail "the first run does not print"
ls | grep -qi '^wq6doc.tmp$' || e2e_fail "the first run has no work file"
first_socket=$E2E_SOCKET first_dir=$E2E_DIR
E2E_SOCKET="" E2E_DIR=""

# The second run, in the same directory, while the first one prints.
QUILLET_PRINTER="$second" e2e_start "$BIN"
print_mashed
e2e_wait_for "Cannot create work file." 15 || e2e_fail "the second run took the name"
e2e_send x
e2e_wait_for "to select new drive" 5 || e2e_fail "no drive choice"
e2e_type e
e2e_wait_for "Press any key to exit" 30 || e2e_fail "the second run did not finish"
e2e_send x
expect_clean_exit
e2e_stop

# The first run goes on to its end.
E2E_SOCKET=$first_socket E2E_DIR=$first_dir
first_socket="" first_dir=""
touch "$go"
e2e_wait_for "Press any key to exit" 30 || e2e_fail "the first run did not finish"
e2e_send x
expect_clean_exit

rows=$(grep -c 'of a file printed twice' "$second")
[ "$rows" = 1500 ] || e2e_fail "the second capture holds $rows rows, not 1500"
cmp -s "$first" "$second" || e2e_fail "the two captures differ"
grep -q 'line 3000 ' "$first" || e2e_fail "the first capture lacks its last line"
ls "$WORK" "$OTHER" | grep -qi wq6doc && e2e_fail "a work file was left behind"
echo "ok"
