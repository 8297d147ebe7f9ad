#!/usr/bin/env bash
# Prints a large generated file (about 200 MB, 3 million lines, a third of
# them with tabs) with page numbers, pad 5 and tab size 8 to a capture file,
# timed side by side with pr and cat by hyperfine, then reports the peak
# resident set of one run. Usage: bench/print.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/print.sh BUILD_DIR}
bench="$(cd "$build" && pwd)/print_bench"
[ -x "$bench" ] || { echo "no $bench: build with -DQUILLET_BENCH=ON" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.TXT"
capture="$work/CAPTURE.PRN"
lines=${LINES_TO_PRINT:-3000000}

source "$(dirname "$0")/print_text.sh"
make_print_text "$file" "$lines"
step=$(( $(wc -l < "$file") / 20 + 1 ))
echo "file: $(wc -l < "$file") lines, $(( $(stat -c %s "$file") / 1000000 )) MB, progress step $step"

# "cat to a file" copies the file to a new file, as the print writes its
# capture: the cost of the reads and the writes alone, the floor under the
# print (on a virtual machine the new file's pages cost most, and vary).
hyperfine --warmup 1 --runs "${RUNS:-5}" --prepare "rm -f '$capture'" \
  -n quillet "'$bench' '$file' '$capture' $step" \
  -n pr "pr -t -l62 -o5 -e8 '$file' > /dev/null" \
  -n cat "cat '$file' > /dev/null" \
  -n "cat to a file" "cat '$file' > '$capture'"

rm -f "$capture"
/usr/bin/time -v "$bench" "$file" "$capture" "$step" 2> "$work/time.txt"
grep -E 'print_bench:|Maximum resident|Elapsed' "$work/time.txt"
echo "capture: $(( $(stat -c %s "$capture") / 1000000 )) MB"
