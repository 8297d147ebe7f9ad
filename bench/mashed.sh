#!/usr/bin/env bash
# Prints a large generated file (about 200 MB, 3 million lines, a third of
# them with tabs) mashed to a capture file, once read as it is (tab size 8)
# and once through the work file (tab size 4), timed side by side with pr's
# two-column layout by hyperfine; then reports the peak resident set of one
# run of each. Usage: bench/mashed.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/mashed.sh BUILD_DIR}
bench="$(cd "$build" && pwd)/mashed_bench"
[ -x "$bench" ] || { echo "no $bench: build with -DQUILLET_BENCH=ON" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.TXT"
capture="$work/CAPTURE.PRN"
lines=${LINES_TO_PRINT:-3000000}

source "$(dirname "$0")/print_text.sh"
make_print_text "$file" "$lines"
echo "file: $(wc -l < "$file") lines, $(( $(stat -c %s "$file") / 1000000 )) MB"

hyperfine --warmup 1 --runs "${RUNS:-5}" --prepare "rm -f '$capture'" \
  -n "quillet mashed" "'$bench' '$file' '$capture'" \
  -n "quillet mashed, work file" "'$bench' '$file' '$capture' 4" \
  -n pr "pr -2 -t -l100 -w160 -e8 '$file' > /dev/null"

for tab in 8 4; do
  rm -f "$capture"
  /usr/bin/time -v "$bench" "$file" "$capture" "$tab" 2> "$work/time.txt"
  echo "tab $tab:"
  grep -E 'mashed_bench:|Maximum resident|Elapsed' "$work/time.txt"
  echo "capture: $(( $(stat -c %s "$capture") / 1000000 )) MB"
done
ls "$work" | grep -iq '^wq6doc\.tmp$' && { echo "the work file was left behind" >&2; exit 1; }
exit 0
