#!/usr/bin/env bash
# quillet-print on 3,000,000-line files, side by side with pr and cat in one
# hyperfine run: `quillet-print -i 5 -o OUT FILE` against
# `pr -t -l62 -o5 -e8 FILE > OUT` (wanted: at most 0.3 of its time) and
# `cat FILE > OUT` (at most 3 times); the same file in UTF-8 against iconv
# to code page 437 piped into pr (at most 0.3). Then the peak resident set
# of a print of each file and of 1 GB from standard input (wanted: under
# 10 MB each). The UTF-8 file is also printed with -X utf-8, which spares
# the pass that makes sure the whole file is UTF-8 before it is read so.
# Usage: bench/batch.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/batch.sh BUILD_DIR}
bin="$(cd "$build" && pwd)/quillet-print"
[ -x "$bin" ] || { echo "no $bin: build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing (apt-get install -y time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"  # the copy of standard input goes here too
file="$work/BIG.TXT"
utf8="$work/UTF8.TXT"
out="$work/OUT.PRN"
lines=${LINES_TO_PRINT:-3000000}
runs=${RUNS:-5}

source "$(dirname "$0")/print_text.sh"
make_print_text "$file" "$lines"
# The same lines with accented letters, a dash and quotes: several bytes
# each in UTF-8, one in code page 437 (the dash and the quotes as ASCII).
sed -e 's/quick/qu\xc3\xafck/; s/brown/br\xc3\xb6wn \xe2\x80\x94/; s/lazy/\xe2\x80\x9clazy\xe2\x80\x9d/' \
  "$file" >"$utf8"
for f in "$file" "$utf8"; do
  echo "$(basename "$f"): $(wc -l <"$f") lines, $(($(stat -c %s "$f") / 1000000)) MB"
done

csv="$work/times.csv"
# The ratios of the means: each quillet-print against each of the others.
ratios() {
  awk -F, 'NR > 1 { name[NR] = $1; mean[NR] = $2 }
    END {
      for (a in name) if (name[a] ~ /^quillet-print/)
        for (b in name) if (name[b] !~ /^quillet-print/)
          printf "  %s / %s: %.2f\n", name[a], name[b], mean[a] / mean[b]
    }' "$csv"
}

hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
  -n quillet-print "'$bin' -i 5 -o '$out' '$file'" \
  -n pr "pr -t -l62 -o5 -e8 '$file' > '$out'" \
  -n cat "cat '$file' > '$out'"
ratios

hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
  -n "quillet-print (UTF-8)" "'$bin' -i 5 -o '$out' '$utf8'" \
  -n "iconv | pr" "iconv -f UTF-8 -t CP437//TRANSLIT '$utf8' | pr -t -l62 -o5 -e8 > '$out'" \
  -n "quillet-print -X utf-8" "'$bin' -X utf-8 -i 5 -o '$out' '$utf8'"
ratios

peak() {
  grep -E 'Maximum resident' "$work/time.txt" | sed "s/^[[:space:]]*/  $1: /"
}
/usr/bin/time -v "$bin" -i 5 -o "$out" "$file" 2>"$work/time.txt"
peak "a print of $(basename "$file")"
/usr/bin/time -v "$bin" -i 5 -o "$out" "$utf8" 2>"$work/time.txt"
peak "a print of $(basename "$utf8")"
# 1 GB through a pipe: copied into TMPDIR, then printed to standard output.
rm -f "$out"
while cat "$file"; do :; done 2>/dev/null | head -c 1000000000 |
  /usr/bin/time -v "$bin" -i 5 -o - 2>"$work/time.txt" >/dev/null
peak "a print of 1 GB from standard input"
