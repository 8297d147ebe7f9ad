#!/usr/bin/env bash
# Checks what a user installs: `make install` with DESTDIR puts every file in
# place, and the Debian package unpacks, runs and passes lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillet-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

make install DESTDIR="$tmp/dest" PREFIX=/usr >/dev/null
for f in usr/bin/quillet usr/share/man/man1/quillet.1.gz usr/share/doc/quillet/README.md \
         usr/share/doc/quillet/copyright usr/share/doc/quillet/changelog.gz \
         usr/lib/cups/filter/quillet-escp usr/share/ppd/quillet/quillet-epson9.ppd \
         usr/share/ppd/quillet/quillet-toshiba.ppd usr/share/cups/mime/quillet.types; do
  [ -f "$tmp/dest/$f" ] || { echo "make install: $f missing" >&2; exit 1; }
done
for program in "$tmp"/dest/usr/bin/*; do
  name=$(basename "$program")
  [ -f "$tmp/dest/usr/share/man/man1/$name.1.gz" ] || { echo "make install: no manual page for $name" >&2; exit 1; }
done

make deb >/dev/null
deb=$(ls quillet_*.deb)
dpkg -x "$deb" "$tmp/unpacked"
"$tmp/unpacked/usr/bin/quillet" --version
[ -x "$tmp/unpacked/usr/lib/cups/filter/quillet-escp" ] || { echo "deb: no print filter" >&2; exit 1; }
dpkg-deb -f "$deb" Suggests | grep -qw cups || { echo "deb: does not suggest cups" >&2; exit 1; }
lintian --fail-on error,warning "$deb"
echo "Package $deb: unpacked, runs, lintian clean"
