#!/usr/bin/env bash
# Renders the numbered print of the 3-million-line file (the capture that
# bench/print.sh times) with quillet-preview into a Letter PDF, as the
# printer's dots and with --smooth, timed by hyperfine side by side, then
# reports the peak resident set, the sheets and the PDF's size of a run of
# each.
# Usage: bench/preview.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/preview.sh BUILD_DIR}
build=$(cd "$build" && pwd)
for tool in print_bench quillet-preview; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build with -DQUILLET_BENCH=ON" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.TXT"
capture="$work/CAPTURE.PRN"
pdf="$work/CAPTURE.pdf"
lines=${LINES_TO_PRINT:-3000000}

source "$(dirname "$0")/print_text.sh"
make_print_text "$file" "$lines"
"$build/print_bench" "$file" "$capture" 2>/dev/null
rm -f "$file"
echo "capture: $(( $(stat -c %s "$capture") / 1000000 )) MB, $(tr -cd '\f' <"$capture" | wc -c) form feeds"

hyperfine --runs "${RUNS:-3}" --prepare "rm -f '$pdf'" \
  -n dots "'$build/quillet-preview' --paper letter -o '$pdf' '$capture'" \
  -n smooth "'$build/quillet-preview' --paper letter --smooth -o '$pdf' '$capture'"

for look in dots smooth; do
  rm -f "$pdf"
  flag=$([ "$look" = smooth ] && echo --smooth || true)
  /usr/bin/time -v "$build/quillet-preview" --paper letter $flag -o "$pdf" "$capture" 2>"$work/time.txt"
  echo "$look:"
  grep -E 'quillet-preview:|Maximum resident|Elapsed' "$work/time.txt"
  echo "pdf: $(( $(stat -c %s "$pdf") / 1000000 )) MB, $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') pages"
done
