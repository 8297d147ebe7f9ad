# Shared set-up for the end-to-end tests of the whole program: a working
# directory of its own with a capture-file printer, and the wait for the
# title to give way to the browser.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

BIN=${1:?usage: $0 BINARY}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillet-e2e-work.XXXXXX")
WORK=$(cd "$WORK" && pwd -P)
# The capture file and the expected bytes live outside the listed directory.
OUT=$(mktemp -d "${TMPDIR:-/tmp}/quillet-e2e-out.XXXXXX")
CAPTURE="$OUT/capture.prn"
export QUILLET_PRINTER="$CAPTURE"
export QUILLET_SOUND=off
unset NO_COLOR
# The working directory is the root of drive D:, so the browser lists only
# the test's files (no "..").
export QUILLET_DRIVES="D=$WORK"
cleanup_work() { e2e_stop; rm -rf "$WORK" "$OUT"; }
trap cleanup_work EXIT
cd "$WORK" || exit 1

# The title runs about twelve seconds before the browser opens.
wait_for_browser() {
  e2e_wait_for "SpaceBar-Back up" 30 || e2e_fail "the main screen did not appear"
  e2e_wait_for "${1:-.TXT}" 10 || e2e_fail "the browser did not list ${1:-.TXT}"
}

# Compares the capture file with the bytes of an expected file.
expect_capture() {
  if ! cmp -s "$1" "$CAPTURE"; then
    echo "capture differs from expected:" >&2
    cmp "$1" "$CAPTURE" >&2
    od -c "$CAPTURE" | head -40 >&2
    e2e_fail "printer bytes"
  fi
}

# Waits for the end and checks exit code 0 and a terminal given back.
expect_clean_exit() {
  local code
  code=$(e2e_wait_exit "${1:-10}") || e2e_fail "the program did not end"
  [ "$code" = 0 ] || e2e_fail "exit code $code"
  e2e_screen | grep -qF "SpaceBar-Back up" && e2e_fail "the program's screen is still shown"
  return 0
}
