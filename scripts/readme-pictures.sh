#!/usr/bin/env bash
# Draws the README's pictures of the virtual printer, docs/preview-numbered.png
# and docs/preview-mashed.png: the first sheet of the numbered print (pad 5)
# and of the mashed print of docs/preview-sample.txt, captured from the
# program's print paths (picture_captures) and drawn by quillet-preview at
# its default resolution. With --check it draws them aside and fails when
# the committed pictures are not what it draws.
# Usage: scripts/readme-pictures.sh [--check] BUILD_DIR (a build with the tests)
set -euo pipefail
check=0
[ "${1:-}" = --check ] && { check=1; shift; }
build=$(cd "${1:?usage: scripts/readme-pictures.sh [--check] BUILD_DIR}" && pwd)
cd "$(dirname "$0")/.."
for tool in picture_captures quillet-preview; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build with the tests" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/readme-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$build/picture_captures" docs/preview-sample.txt "$work"
failed=0
for name in numbered mashed; do
  capture="$work/${name^^}.PRN"
  "$build/quillet-preview" --paper letter --png "$work/$name" -o "$work/$name.pdf" "$capture" 2>/dev/null
  picture="docs/preview-$name.png"
  if [ "$check" = 1 ]; then
    if ! cmp -s "$work/$name/page-001.png" "$picture"; then
      echo "$picture is not what the program draws now: run scripts/readme-pictures.sh $1" >&2
      failed=1
    fi
  else
    cp "$work/$name/page-001.png" "$picture"
    echo "wrote $picture"
  fi
done
exit "$failed"
