#!/usr/bin/env bash
# Runs every fuzz target of a build for a number of seconds each, starting
# from the committed seeds in fuzz/corpus/TARGET. What a run finds is kept
# in BUILD/corpus (new inputs) and BUILD/crashes (an input that failed); a
# crash input copied into fuzz/corpus/TARGET is replayed by every later run.
# Usage: fuzz/run.sh BUILD-DIR SECONDS
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD-DIR SECONDS}" && pwd)
seconds=${2:?usage: $0 BUILD-DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for bin in "$build"/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  mkdir -p "$build/corpus/$name" "$build/crashes" "$here/corpus/$name"
  echo "== $name: $seconds s"
  # A scratch directory of its own: the dialogue target writes files.
  scratch=$(mktemp -d)
  if ! (cd "$scratch" && "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
    "$build/corpus/$name" "$here/corpus/$name" 2>"$build/$name.log"); then
    tail -n 60 "$build/$name.log" >&2
    echo "FAIL: $name (the input is in $build/crashes)" >&2
    status=1
  fi
  rm -rf "$scratch"
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$name.log" | tr '\n' ' '
  echo
done
exit $status
