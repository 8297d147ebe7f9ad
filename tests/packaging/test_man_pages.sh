# Every manual page renders without a warning from groff or mandoc.
# Usage: test_man_pages.sh MANDIR
set -u
dir=${1:?usage: $0 MANDIR}
status=0
for page in "$dir"/*.1; do
  out=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$out" ] || { echo "groff: $out"; status=1; }
  out=$(mandoc -T lint -W warning "$page" 2>&1)
  [ -z "$out" ] || { echo "mandoc: $out"; status=1; }
  # The page names itself and has the sections a user looks for.
  name=$(basename "$page" .1)
  grep -q "^$name \\\\- " "$page" || { echo "$page: no NAME line for $name"; status=1; }
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
    grep -q "^\.SH \"*$section\"*\$" "$page" || { echo "$page: no $section section"; status=1; }
  done
done
[ $status = 0 ] && echo "PASS: manual pages"
exit $status
