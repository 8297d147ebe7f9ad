#!/usr/bin/env bash
# Fails when a file includes what its folder may not see:
#   curses                       only in src/platform/terminal/
#   platform/terminal/           only there, in src/main.cpp, its tests and fuzz/
#   platform/headless/           only there, in tests/, bench/ and fuzz/
#   platform/files/host_paths.h  only in src/platform/
#   platform/platform_state.h    only in src/platform/ and tests/platform/
#   the host's system headers    only in src/platform/, tests/, bench/ and fuzz/
#                                (<unistd.h>, <fcntl.h>, <sys/...>, <signal.h>,
#                                <csignal>, <time.h>, <strings.h> and the like:
#                                nothing above the platform knows the host)
#   the screen, colours, keys, the program's context or the dialogue
#                                never in src/engine/ (the engine prints
#                                without them, through its operator)
# and when a folder of src/ includes one above it. The folders stand in
# this order, each including only those below it (or its own level):
#   the programs in src/ (main.cpp, ...), dialogue filter, intake printing
#   screens preview batch, browser, core, engine, platform
# (batch: the print of files with no screen, through the engine, for
# quillet-print and a print filter; filter: the print queue's filter, over
# the batch run)
# Inside src/platform/ the rooms stand in this order, lowest first; a room
# includes its own files and those of the rooms below it, never one beside
# it on its level:
#   os                 IoCodes and the host's I/O, the clock, threads, the tick, the memory budget,
#                      settings' quoting, the Linux-only calls, the stop signals, a print
#                      job's cancel signal, the standard streams
#   files  console     drives and DOS names, host files, private directories, output files;
#                      the cell grid, keys and sound
#   printers  text     the printer channel and its targets; text input and code pages
#   the hub            platform.h, platform.cpp, platform_state.h: the run's Platform
#   terminal  headless the two back ends
# The one way up: a room's .cpp files reach the run's state through the hub
# (platform/platform.h, platform/platform_state.h); its headers never do.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=0
fail() {
  echo "check-includes: $1" >&2
  failed=1
}

# The includes of every C++ file, as "file:line:text" (found without git,
# which may refuse a clone owned by another user).
includes=$(find . \( -path './build*' -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) \
  -print0 | xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include' /dev/null | sed 's|^\./||')

# Lines of $includes that match the pattern outside the allowed prefixes.
check() {
  local what=$1 pattern=$2
  shift 2
  local line file allowed prefix
  while IFS= read -r line; do
    [[ -z $line ]] && continue
    file=${line%%:*}
    allowed=0
    for prefix in "$@"; do
      [[ $file == "$prefix"* ]] && allowed=1
    done
    ((allowed)) || fail "$what is not for this file: $line"
  done < <(grep -E "$pattern" <<<"$includes")
}

check curses '#[[:space:]]*include[[:space:]]*<(n?curses(w)?\.h|ncursesw?/|term\.h)' src/platform/terminal/
check 'the terminal back end' '"platform/terminal/' src/platform/terminal/ src/main.cpp \
  tests/platform/terminal/ fuzz/
check 'the headless back end' '"platform/headless/' src/platform/headless/ tests/ bench/ fuzz/
check 'host_paths.h' '"platform/files/host_paths\.h"' src/platform/
check "the platform's state" '"platform/platform_state\.h"' src/platform/ tests/platform/

# The host's own headers: POSIX and Linux, and C++'s way to the signals.
host_headers='#[[:space:]]*include[[:space:]]*<(unistd|fcntl|poll|netdb|dirent|signal|spawn|termios|'
host_headers+='termio|pthread|time|sched|semaphore|pwd|grp|dlfcn|glob|fnmatch|wordexp|libgen|'
host_headers+='utime|strings|syslog|ifaddrs|aio|mqueue|sysexits|err|paths|csignal)(\.h)?>'
host_headers+='|#[[:space:]]*include[[:space:]]*<(sys|arpa|netinet|net|linux|asm|bits)/'
check "a host's system header" "$host_headers" src/platform/ tests/ bench/ fuzz/

# What the engine must never see.
while IFS= read -r line; do
  [[ -z $line ]] && continue
  fail "the engine sees no screen, keys or dialogue: $line"
done < <(grep -E '^src/engine/' <<<"$includes" |
  grep -E '"(platform/(platform\.h|console/)|core/(colours|screen_areas|context)\.h|dialogue/|printing/|intake/|browser/|screens/)')

# The level of a folder of src/ (higher stands above).
level() {
  case $1 in
    platform) echo 0 ;;
    engine) echo 1 ;;
    core) echo 2 ;;
    browser) echo 3 ;;
    intake | printing | screens | preview | batch) echo 4 ;;
    dialogue | filter) echo 5 ;;
    *.cpp) echo 6 ;;  # a program's main file, directly in src/
    *) echo -1 ;;
  esac
}

while IFS= read -r line; do
  [[ -z $line ]] && continue
  file=${line%%:*}
  rest=${file#src/}
  from=${rest%%/*}
  target=$(sed -nE 's/.*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/p' <<<"$line")
  [[ -z $target ]] && continue
  from_level=$(level "$from")
  to_level=$(level "$target")
  if ((from_level < 0 || to_level < 0)); then
    fail "an include between folders the check does not know: $line"
  elif ((to_level > from_level)); then
    fail "$from includes $target, which stands above it: $line"
  fi
done < <(grep -E '^src/' <<<"$includes")

# The level of a room of src/platform/, from the path below "platform/"
# ("files/disk.h" is in files, "platform.h" in the hub).
room_of() {
  case $1 in
    */*) echo "${1%%/*}" ;;
    *) echo hub ;;
  esac
}
room_level() {
  case $1 in
    os) echo 0 ;;
    files | console) echo 1 ;;
    printers | text) echo 2 ;;
    hub) echo 3 ;;
    terminal | headless) echo 4 ;;
    *) echo -1 ;;
  esac
}

while IFS= read -r line; do
  [[ -z $line ]] && continue
  file=${line%%:*}
  target=$(sed -nE 's/.*#[[:space:]]*include[[:space:]]*"platform\/([^"]+)".*/\1/p' <<<"$line")
  [[ -z $target ]] && continue
  from=$(room_of "${file#src/platform/}")
  to=$(room_of "$target")
  [[ $from == "$to" ]] && continue
  from_level=$(room_level "$from")
  to_level=$(room_level "$to")
  if ((from_level < 0 || to_level < 0)); then
    fail "an include between rooms the check does not know: $line"
  elif [[ $to == hub && $file == *.cpp && ($target == platform.h || $target == platform_state.h) ]]; then
    continue  # a service reaching the run's state
  elif ((to_level > from_level)); then
    fail "the room $from includes $to, which stands above it: $line"
  elif ((to_level == from_level)); then
    fail "the room $from includes $to, which stands beside it: $line"
  fi
done < <(grep -E '^src/platform/' <<<"$includes")

if ((failed)); then
  echo "check-includes: see the rules at the top of scripts/check-includes.sh" >&2
  exit 1
fi
