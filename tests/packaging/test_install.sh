# `cmake --install` with DESTDIR and a prefix puts every file where a
# Debian user looks for it, and nothing outside the prefix but the print
# queue's files, which go to the print system's own folders.
# Usage: test_install.sh BUILD_DIR PROGRAM...
set -u
build=${1:?usage: $0 BUILD_DIR PROGRAM...}
shift
dest=$(mktemp -d "${TMPDIR:-/tmp}/quillet-install.XXXXXX")
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /opt/q >/dev/null || fail "cmake --install failed"
want="opt/q/share/doc/quillet/README.md opt/q/share/doc/quillet/copyright
      opt/q/share/doc/quillet/changelog.gz opt/q/share/doc/quillet/docs/preview-numbered.png
      opt/q/share/doc/quillet/docs/preview-mashed.png"
for program in "$@"; do
  want="$want opt/q/bin/$program opt/q/share/man/man1/$program.1.gz"
done
queue="usr/lib/cups/filter/quillet-escp usr/share/ppd/quillet/quillet-epson9.ppd
       usr/share/ppd/quillet/quillet-toshiba.ppd usr/share/cups/mime/quillet.types"
want="$want $queue"
for f in $want; do
  [ -f "$dest/$f" ] || fail "$f is not installed"
done
for program in "$@"; do
  [ -x "$dest/opt/q/bin/$program" ] || fail "$program is not executable"
  gzip -t "$dest/opt/q/share/man/man1/$program.1.gz" || fail "$program.1.gz is no gzip file"
done
[ "$(stat -c %a "$dest/usr/lib/cups/filter/quillet-escp")" = 755 ] ||
  fail "the filter is not mode 0755: $(stat -c %a "$dest/usr/lib/cups/filter/quillet-escp")"
extra=$(cd "$dest" && find . -type f | sed 's|^\./||' | sort | grep -v -x -F -f <(printf '%s\n' $want))
[ -z "$extra" ] || fail "unexpected files: $extra"
# The installed README is for users: nothing on building or testing, and
# every picture or file it links to is installed beside it.
readme="$dest/opt/q/share/doc/quillet/README.md"
for developer in "## Development" "make test" "source only" "scripts/" "build/"; do
  grep -qF -- "$developer" "$readme" && fail "the installed README speaks of \"$developer\""
done
grep -q "^## Printing a file" "$readme" || fail "the installed README lost its use"
while read -r link; do
  [ -e "$dest/opt/q/share/doc/quillet/$link" ] || fail "the installed README links to $link, not installed"
done < <(grep -o '](\([^)]*\))' "$readme" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*://' | grep -v '^#')
"$dest/opt/q/bin/quillet" --version | grep -qx "quillet [0-9.]*" || fail "the installed quillet has no version"
echo "PASS: install"
