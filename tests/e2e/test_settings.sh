#!/usr/bin/env bash
# Malformed QUILLET_DRIVES, QUILLET_CHARSET, QUILLET_PRINTER_TYPE,
# QUILLET_FORM, QUILLET_CHARTABLE or QUILLET_PRINTER: one line on
# standard error naming the bad item, exit code 1, and the terminal never
# taken.
source "$(dirname "$0")/common.sh" "$@"

err="$OUT/err"
QUILLET_DRIVES='C=/;Z=/nowhere' "$BIN" </dev/null >"$OUT/out" 2>"$err"
code=$?
[ "$code" = 1 ] || e2e_fail "bad drive map: exit code $code"
grep -qF 'Z=/nowhere' "$err" || e2e_fail "the message does not name the bad item: $(cat "$err")"
[ "$(wc -l <"$err")" = 1 ] || e2e_fail "more than one line: $(cat "$err")"
[ -s "$OUT/out" ] && e2e_fail "something was drawn on standard output"

# A 100 KB bad value is quoted in part, and a mapping to a file is refused.
long=$(head -c 100000 /dev/zero | tr '\0' Q)
QUILLET_DRIVES="C=/;$long" "$BIN" </dev/null >"$OUT/out" 2>"$err"
code=$?
[ "$code" = 1 ] || e2e_fail "long bad item: exit code $code"
[ "$(wc -l <"$err")" = 1 ] || e2e_fail "long bad item: more than one line"
[ "$(wc -c <"$err")" -lt 200 ] || e2e_fail "long bad item: $(wc -c <"$err") bytes on standard error"
grep -qF "QQQ...\"" "$err" || e2e_fail "long bad item: not cut with ...: $(cat "$err")"
echo x >"$OUT/passwd"
QUILLET_DRIVES="C=$OUT/passwd" "$BIN" </dev/null >"$OUT/out" 2>"$err"
code=$?
[ "$code" = 1 ] || e2e_fail "mapping to a file: exit code $code"
grep -qF "C=$OUT/passwd" "$err" && grep -qF "not a directory" "$err" ||
  e2e_fail "mapping to a file: the message does not say why: $(cat "$err")"
[ "$(wc -l <"$err")" = 1 ] || e2e_fail "mapping to a file: more than one line"

# The character set: auto, utf-8, cp437 or one iconv knows, nothing else.
QUILLET_CHARSET=no-such-charset "$BIN" </dev/null >"$OUT/out" 2>"$err"
code=$?
[ "$code" = 1 ] || e2e_fail "bad charset: exit code $code"
grep -qF 'QUILLET_CHARSET: bad value "no-such-charset"' "$err" ||
  e2e_fail "bad charset: the message does not name it: $(cat "$err")"
[ "$(wc -l <"$err")" = 1 ] || e2e_fail "bad charset: more than one line: $(cat "$err")"
[ -s "$OUT/out" ] && e2e_fail "bad charset: something was drawn on standard output"

# The printer's type, form and character table, and a form length for a
# Toshiba printer (the T switch), whose sequence is not known.
while IFS='|' read -r setting args want; do
  # shellcheck disable=SC2086
  env "$setting" "$BIN" $args </dev/null >"$OUT/out" 2>"$err"
  code=$?
  [ "$code" = 1 ] || e2e_fail "$setting $args: exit code $code"
  grep -qF -- "$want" "$err" || e2e_fail "$setting $args: the message does not say it: $(cat "$err")"
  [ "$(wc -l <"$err")" = 1 ] || e2e_fail "$setting $args: more than one line: $(cat "$err")"
  [ -s "$OUT/out" ] && e2e_fail "$setting $args: something was drawn on standard output"
done <<'CASES'
QUILLET_PRINTER_TYPE=epson24||QUILLET_PRINTER_TYPE: bad value "epson24"
QUILLET_FORM=13in||QUILLET_FORM: bad value "13in"
QUILLET_CHARTABLE=latin1||QUILLET_CHARTABLE: bad value "latin1"
QUILLET_FORM=12in|t|QUILLET_FORM: the form length cannot be set on a Toshiba printer
CASES

# The printer setting is read on a real terminal, after its checks.
e2e_start sh -c 'QUILLET_PRINTER="|" "$0" 2>"$1"; echo "EXIT-CODE=$?"; sleep 30' "$BIN" "$err"
e2e_wait_for "EXIT-CODE=" 10 || e2e_fail "the program did not end"
e2e_screen | grep -qF "EXIT-CODE=1" || e2e_fail "bad printer setting: not exit code 1"
grep -qF '"|"' "$err" || grep -qF "QUILLET_PRINTER" "$err" ||
  e2e_fail "the message does not name the setting: $(cat "$err")"
[ "$(wc -l <"$err")" = 1 ] || e2e_fail "more than one line: $(cat "$err")"
echo "ok"
