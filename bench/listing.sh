#!/usr/bin/env bash
# The browser reading a directory of many files in-process (both its lists,
# each entry looked up once), beside `ls -l` of the same directory, and the
# reading's peak memory.
#   bench/listing.sh BUILD_DIR [FILES]
set -euo pipefail
build=${1:?usage: bench/listing.sh BUILD_DIR [FILES]}
files=${2:-40000}
bench=$(realpath "$build/listing_bench")
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install -y hyperfine)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bench" --generate "$tmp/many" "$files"
"$bench" "$tmp/many" 15
hyperfine --warmup 2 --runs 10 -n "ls -l" "ls -l $tmp/many > /dev/null"
