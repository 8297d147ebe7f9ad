#!/usr/bin/env bash
# The text check and the survey on two large generated files, one all ASCII
# and one in UTF-8 (a fifth of its lines with accented letters, dashes and
# quotes), each side by side with `wc -L` (which also finds the widest line)
# and `cat` (the cost of reading the file at all), and the survey's peak
# memory.
#   bench/survey.sh BUILD_DIR [MEGABYTES]
set -euo pipefail
build=${1:?usage: bench/survey.sh BUILD_DIR [MEGABYTES]}
megabytes=${2:-200}
bench=$(realpath "$build/survey_bench")
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for kind in ascii utf8; do
  if [ "$kind" = ascii ]; then
    file="$tmp/SURVEY.TXT"
    "$bench" --generate "$file" "$megabytes"
  else
    file="$tmp/UTF8.TXT"
    "$bench" --generate-utf8 "$file" "$megabytes"
  fi
  "$bench" "$file"

  hyperfine --warmup 2 --runs 10 \
    -n "survey ($kind)" "$bench $file" \
    -n "wc -L ($kind)" "wc -L $file" \
    -n "cat ($kind)" "cat $file > /dev/null"

  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$bench" "$file" 2>&1 >/dev/null | grep -E "Maximum resident set size"
  fi
  rm -f "$file"
done
