#!/usr/bin/env bash
# The real program on a real terminal (tmux, 80 x 25): the time from F1 to
# the closing screen for a large generated file printed with page numbers to
# a capture file, beside pr on the same file. The terminal back end draws
# while it prints, so this shows what the headless benchmarks cannot.
# Usage: bench/terminal.sh BUILD_DIR (a build with the quillet program)
set -euo pipefail
build=${1:?usage: bench/terminal.sh BUILD_DIR}
bin="$(cd "$build" && pwd)/quillet"
[ -x "$bin" ] || { echo "no $bin" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/print_text.sh"
source "$here/../tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'e2e_stop; rm -rf "$work"' EXIT
mkdir "$work/d"
make_print_text "$work/d/big.txt" "${LINES_TO_PRINT:-3000000}"
export QUILLET_SOUND=off QUILLET_DRIVES="D=$work/d" QUILLET_PRINTER="$work/capture.prn"
cd "$work/d"
e2e_start "$bin"
e2e_wait_for BIG.TXT 60 >/dev/null
e2e_send Enter
e2e_wait_for "Size of tabs." 30 >/dev/null
start=$(date +%s.%N)
e2e_send F1
e2e_wait_for "Press any key to exit" 600 >/dev/null
end=$(date +%s.%N)
e2e_send x
e2e_wait_exit 10 >/dev/null
# The closing beep takes 0.35 s of that.
echo "quillet on the terminal, F1 to the closing screen: $(echo "$end - $start" | bc) s"
start=$(date +%s.%N)
pr -t -l62 -o5 -e8 "$work/d/big.txt" >/dev/null
end=$(date +%s.%N)
echo "pr -t -l62 -o5 -e8: $(echo "$end - $start" | bc) s"
