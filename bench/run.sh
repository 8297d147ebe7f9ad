#!/usr/bin/env bash
# Runs every benchmark script against the given build directory.
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR}
here=$(dirname "$0")
for script in "$here"/survey.sh "$here"/print.sh "$here"/batch.sh "$here"/mashed.sh "$here"/listing.sh "$here"/terminal.sh "$here"/preview.sh "$here"/filter.sh; do
  [ -f "$script" ] && bash "$script" "$build"
done
