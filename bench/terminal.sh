#!/usr/bin/env bash
# The real program on a real terminal (tmux, 80 x 25), timed from the key to
# the screen that shows the work done, beside its peers in the same run:
#   - the survey, Enter on the file to the result lines, beside `wc -L`;
#   - the numbered print (pad 5, tab 8) to a capture file, F1 to the full
#     progress bar, beside `pr -t -l62 -o5 -e8`;
# each on two files of 3,000,000 lines (short lines of 0 to 11 short words and
# mixed lines of 0 to 140 characters; a third of the lines start with a tab);
#   - a directory of 40,000 files, Enter on it to its listing, and the
#     program's peak memory.
# Each figure, the program's and its peer's alike, is the best of RUNS (3)
# runs: on a shared machine a run now and then takes half as long again.
# Usage: bench/terminal.sh BUILD_DIR (a build with the quillet program)
#   LINES_TO_PRINT (3000000) and FILES_IN_DIRECTORY (40000) change the sizes,
#   RUNS (3) the runs of each figure.
set -euo pipefail
build=${1:?usage: bench/terminal.sh BUILD_DIR}
bin="$(cd "$build" && pwd)/quillet"
[ -x "$bin" ] || { echo "no $bin" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/lib.sh"
lines=${LINES_TO_PRINT:-3000000}
files=${FILES_IN_DIRECTORY:-40000}
runs=${RUNS:-3}

work=$(mktemp -d)
trap 'e2e_stop; rm -rf "$work"' EXIT
mkdir "$work/d" "$work/d/many"

# Short lines: 0 to 11 words of 1 to 7 letters; a third of the lines after a tab.
awk -v n="$lines" 'BEGIN {
  w = "a an the fox dog ran over lazy quick brown jumps printer ribbon sheet";
  split(w, word, " ");
  for (i = 1; i <= n; i++) {
    words = (i * 7919) % 12; line = (i % 3 == 0) ? "\t" : "";
    for (k = 0; k < words; k++) line = line (k ? " " : "") word[1 + (i * 31 + k * 17) % 14];
    print line;
  }
}' >"$work/d/short.txt"
# Mixed lines: 0 to 140 characters; a third start with a tab.
awk -v n="$lines" 'BEGIN {
  t = "The quick brown fox jumps over the lazy dog while the printer hums along, ";
  t = t t t;
  for (i = 1; i <= n; i++) {
    len = (i * 7919) % 141;
    if (i % 3 == 0) print "\t" substr(t, 1 + i % 23, len > 8 ? len - 8 : len);
    else print substr(t, 1 + i % 23, len);
  }
}' >"$work/d/mixed.txt"
(cd "$work/d/many" && seq -f "F%05g.TXT" 1 "$files" | xargs touch)

export QUILLET_SOUND=off QUILLET_DRIVES="D=$work/d" QUILLET_PRINTER="$work/capture.prn"
cd "$work/d"

now() { date +%s.%N; }
# Waits, polling the pane every few milliseconds, until TEXT shows.
wait_fast() {
  local deadline=$((SECONDS + ${2:-600}))
  until e2e_screen | grep -qF -- "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for $1" >&2; e2e_screen >&2; exit 1; }
    sleep 0.002
  done
}
ratio() { echo "scale=2; $1 / $2" | bc; }
timed() { local s e; s=$(now); "$@" >/dev/null; e=$(now); echo "$e - $s" | bc; }
# Sends KEY and prints the seconds until TEXT shows (TIMEOUT: wait_fast's).
key_to_screen() {
  local s e
  s=$(now)
  e2e_send "$1"
  wait_fast "$2" "$3"
  e=$(now)
  echo "$e - $s" | bc
}
# The smaller of two times (an empty first one is none yet).
best() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
full_bar=$(printf '\u2588%.0s' $(seq 20))

# Puts the bar on the file in the browser (each is the only file with its
# first letter on the first page) and answers nothing yet.
open_browser() {
  e2e_start "$bin"
  wait_fast "SpaceBar-Back up" 60
  wait_fast "SHORT.TXT" 30
}
move_to() {
  # The entries are in name order: MANY, MIXED.TXT, SHORT.TXT.
  local steps=$1
  for ((k = 0; k < steps; k++)); do e2e_send Right; done
  sleep 0.2
}

for entry in short:2 mixed:1; do
  name=${entry%%:*} steps=${entry##*:}
  file="$work/d/$name.txt"
  cat "$file" >/dev/null
  rm -f "$work/capture.prn"

  survey="" wc="" print="" pr=""
  for ((run = 0; run < runs; run++)); do
    rm -f "$work/capture.prn"
    open_browser
    move_to "$steps"
    took=$(key_to_screen Enter "Size of tabs." 120) || exit 1
    survey=$(best "$survey" "$took")
    wc=$(best "$wc" "$(timed wc -L "$file")")

    e2e_send Enter # tab size 8
    e2e_send 5     # pad 5
    sleep 0.2
    # Mash (asked for short lines only) and page numbers: Enter keeps the
    # defaults (no mash, numbers on); F1 prints from whichever prompt is up.
    took=$(key_to_screen F1 "$full_bar" 600) || exit 1
    print=$(best "$print" "$took")
    pr=$(best "$pr" "$(timed pr -t -l62 -o5 -e8 "$file")")
    e2e_stop
  done

  echo "$name lines: survey $survey s, wc -L $wc s, ratio $(ratio "$survey" "$wc") (at most 0.2)"
  echo "$name lines: numbered print $print s, pr -t -l62 -o5 -e8 $pr s, ratio $(ratio "$print" "$pr") (at most 0.3)"
done

opened="" peak=""
for ((run = 0; run < runs; run++)); do
  open_browser
  e2e_send Home
  sleep 0.2
  took=$(key_to_screen Enter "F00001.TXT" 60) || exit 1
  opened=$(best "$opened" "$took")
  pid=$(pgrep -f -n "^$bin" || true)
  peak=$([ -n "$pid" ] && grep VmHWM "/proc/$pid/status" | awk '{print $2 " kB"}' || echo "?")
  e2e_stop
done
echo "directory of $files files: opened in $opened s (at most 0.3), peak memory $peak (under 20 MB)"
