#!/usr/bin/env bash
# The print queue's filter against the print system's own text-only filter
# (texttotext, with the PPD of its generic text-only queue), side by side
# in one hyperfine run on a large generated file (3 million lines, a third
# of them with tabs), each run as the print system runs a filter: the job's
# words, the queue's PPD, the file named, the printer data to a file.
# Usage: bench/filter.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/filter.sh BUILD_DIR}
build=$(cd "$build" && pwd)
filter="$build/quillet-escp"
ppd="$build/ppd/quillet-epson9.ppd"
texttotext=/usr/lib/cups/filter/texttotext
[ -x "$filter" ] || { echo "no $filter: build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }
[ -x "$texttotext" ] || { echo "texttotext is missing (apt-get install -y cups-filters)" >&2; exit 1; }
command -v ppdc >/dev/null || { echo "ppdc is missing (apt-get install -y cups-ppdc)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.TXT"
out="$work/OUT.PRN"
lines=${LINES_TO_PRINT:-3000000}
source "$(dirname "$0")/print_text.sh"
make_print_text "$file" "$lines"
echo "file: $(wc -l < "$file") lines, $(( $(stat -c %s "$file") / 1000000 )) MB"
# The generic text-only queue's PPD, made from the print system's driver file.
ppdc -d "$work" /usr/share/cups/drv/cupsfilters.drv >/dev/null 2>&1
[ -f "$work/textonly.ppd" ] || { echo "no textonly.ppd from cupsfilters.drv" >&2; exit 1; }

export TMPDIR="$work"
hyperfine --warmup 1 --runs "${RUNS:-5}" \
  -n quillet-escp "PPD='$ppd' '$filter' 1 bench BIG.TXT 1 '' '$file' > '$out' 2>/dev/null" \
  -n texttotext "PPD='$work/textonly.ppd' '$texttotext' 1 bench BIG.TXT 1 '' '$file' > '$out' 2>/dev/null"
