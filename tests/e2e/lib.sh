# End-to-end helpers: run the real binary on a terminal of exactly 80 x 25
# (a detached tmux session on a server of its own) and read its screen back.
# Source this file from a test script; every function returns non-zero (and
# says why on stderr) when it fails, so `cmd || e2e_fail "..."` reads well.
#
#   e2e_start BIN [ARG...]     Start BIN (with its arguments) in a new session.
#                              Size from E2E_COLS x E2E_ROWS (80 x 25), TERM
#                              from E2E_TERM (tmux-256color), locale from
#                              E2E_LOCALE (C.UTF-8). The working directory and
#                              the exported environment are the caller's, so
#                              `export QUILLET_PRINTER=...` before starting.
#                              `e2e_start env TERM=bogus BIN` changes one
#                              variable for the program alone.
#   e2e_wait_for TEXT [SECS]   Wait (default 10 s) until TEXT (a fixed string)
#                              is on the screen; on timeout print the screen.
#   e2e_wait_gone TEXT [SECS]  Wait until TEXT is no longer on the screen.
#   e2e_screen                 Print the screen, one line per row.
#   e2e_screen_colours         The same with the colour escapes (capture-pane -e).
#   e2e_row N                  Print row N (1-based) of the screen.
#   e2e_text                   The pane's text with wrapped lines joined and
#                              tmux's own "Pane is dead" line left out (for
#                              what a program wrote as plain lines).
#   e2e_send KEY...            Send tmux key names: Enter Escape Space Tab BSpace
#                              F1 F4 Up Down Left Right Home End PPage NPage
#                              C-End C-Home, or plain characters.
#   e2e_type TEXT              Send TEXT literally, character by character.
#   e2e_wait_exit [SECS]       Wait (default 10 s) until the program has ended;
#                              print its exit code.
#   e2e_exit_code              Print the program's exit code ("" while it runs).
#   e2e_stty_after             Print `stty -a` as the program left the terminal
#                              (after e2e_wait_exit): "icanon" and "echo" are
#                              back when the terminal was restored.
#   e2e_pid                    Print the program's process id.
#   e2e_signal SIG             Send signal SIG (TERM, HUP, INT...) to the program.
#   e2e_terminal_state         Print the pane's modes as tmux sees them:
#                              "alternate=0|1 cursor=0|1 mouse=0|1 keypad=0|1".
#   e2e_paste FILE [-p]        Paste FILE's bytes into the terminal, as a user
#                              pastes with the mouse; -p marks them as a
#                              bracketed paste when the program asked for it.
#   e2e_resize COLS ROWS       Resize the terminal, as a user drags the window.
#   e2e_record_output          From now on, keep every byte the program writes
#                              to the terminal (tmux pipe-pane).
#   e2e_output_bytes           Print how many bytes were kept so far.
#   e2e_stop                   Kill the server and remove the session's files
#                              (also done on exit of the test script).
#   e2e_fail MESSAGE           Print MESSAGE and the screen, stop, exit 1.

E2E_SOCKET=""
E2E_DIR=""

_e2e_tmux() { tmux -u -L "$E2E_SOCKET" "$@"; }

e2e_start() {
  if [ $# -lt 1 ]; then
    echo "e2e_start: no binary given" >&2
    return 1
  fi
  e2e_stop
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quillet-e2e.XXXXXX") || return 1
  E2E_SOCKET="quillet-e2e-$$-${RANDOM}${RANDOM}"
  local cols=${E2E_COLS:-80} rows=${E2E_ROWS:-25}
  # The wrapper keeps the exit code and the terminal modes the program left
  # behind (stty -a); the pane stays after the program ends
  # so that its last words can be read.
  cat >"$E2E_DIR/run.sh" <<EOF
#!/bin/sh
"\$@"
code=\$?
stty -a >"$E2E_DIR/stty" 2>&1
echo \$code >"$E2E_DIR/exit.tmp" && mv "$E2E_DIR/exit.tmp" "$E2E_DIR/exit"
EOF
  cat >"$E2E_DIR/tmux.conf" <<EOF
set -g default-size ${cols}x${rows}
set -g status off
set -g remain-on-exit on
set -g default-terminal "${E2E_TERM:-tmux-256color}"
set -g escape-time 0
EOF
  local q="" a
  for a in "$@"; do q="$q $(printf '%q' "$a")"; done
  LC_ALL=${E2E_LOCALE:-C.UTF-8} tmux -u -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" \
    new-session -d -s e2e -c "$PWD" -x "$cols" -y "$rows" \
    "LC_ALL=${E2E_LOCALE:-C.UTF-8} exec sh $(printf '%q' "$E2E_DIR/run.sh")$q" || {
    echo "e2e_start: tmux did not start" >&2
    return 1
  }
  # Set here, not in the file: tmux 3.3 dies on it before the first session.
  _e2e_tmux set -g window-size manual 2>/dev/null
  _e2e_tmux resize-window -t e2e -x "$cols" -y "$rows" 2>/dev/null
  return 0
}

e2e_screen() { _e2e_tmux capture-pane -p -t e2e; }

e2e_screen_colours() { _e2e_tmux capture-pane -p -e -t e2e; }

e2e_text() { _e2e_tmux capture-pane -p -J -S - -t e2e | grep -v '^Pane is dead'; }

e2e_row() { e2e_screen | sed -n "${1}p"; }

_e2e_wait() {
  local want=$1 text=$2 secs=${3:-10}
  local deadline=$((SECONDS + secs))
  while :; do
    if e2e_screen | grep -qF -- "$text"; then
      [ "$want" = present ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "e2e: timed out after ${secs} s waiting for \"$text\" to be $want; the screen:" >&2
      e2e_screen >&2
      return 1
    fi
    sleep 0.1
  done
}

e2e_wait_for() { _e2e_wait present "$1" "${2:-10}"; }

e2e_wait_gone() { _e2e_wait gone "$1" "${2:-10}"; }

e2e_send() { _e2e_tmux send-keys -t e2e "$@"; }

e2e_type() { _e2e_tmux send-keys -t e2e -l -- "$1"; }

e2e_exit_code() { [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/exit" ] && cat "$E2E_DIR/exit"; }

e2e_wait_exit() {
  local deadline=$((SECONDS + ${1:-10}))
  while [ ! -f "$E2E_DIR/exit" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "e2e: the program did not end within ${1:-10} s; the screen:" >&2
      e2e_screen >&2
      return 1
    fi
    sleep 0.1
  done
  cat "$E2E_DIR/exit"
}

e2e_stty_after() { cat "$E2E_DIR/stty"; }

e2e_pid() {
  local wrapper
  wrapper=$(_e2e_tmux display -p -t e2e '#{pane_pid}') || return 1
  pgrep -P "$wrapper" | head -n 1
}

e2e_signal() {
  local pid
  pid=$(e2e_pid)
  if [ -z "$pid" ]; then
    echo "e2e_signal: the program is not running" >&2
    return 1
  fi
  kill -s "$1" "$pid"
}

e2e_terminal_state() {
  _e2e_tmux display -p -t e2e \
    'alternate=#{alternate_on} cursor=#{cursor_flag} mouse=#{mouse_any_flag} keypad=#{keypad_cursor_flag}'
}

e2e_paste() {
  _e2e_tmux load-buffer -b e2e-paste "$1" && _e2e_tmux paste-buffer -d -b e2e-paste ${2:+"$2"} -t e2e
}

e2e_resize() { _e2e_tmux resize-window -t e2e -x "$1" -y "$2"; }

e2e_record_output() {
  : >"$E2E_DIR/output"
  _e2e_tmux pipe-pane -o -t e2e "cat >>$(printf '%q' "$E2E_DIR/output")"
}

e2e_output_bytes() { wc -c <"$E2E_DIR/output" | tr -d ' '; }

e2e_stop() {
  if [ -n "$E2E_SOCKET" ]; then
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
    E2E_SOCKET=""
  fi
  if [ -n "$E2E_DIR" ]; then
    rm -rf "$E2E_DIR"
    E2E_DIR=""
  fi
  return 0
}

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$E2E_SOCKET" ]; then
    echo "the screen:" >&2
    e2e_screen >&2
  fi
  e2e_stop
  exit 1
}

trap e2e_stop EXIT
