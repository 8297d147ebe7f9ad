# Sourced by the print benchmarks: make_print_text FILE LINES writes lines of
# 40 to 99 characters, every third one holding tabs.
make_print_text() {
  awk -v n="$2" 'BEGIN {
    text = "The quick brown fox jumps over the lazy dog while the printer hums along, ";
    text = text text;
    for (i = 1; i <= n; i++) {
      len = 40 + (i * 7919) % 60;
      if (i % 3 == 0)
        printf "%d\t%s\t%s\n", i, substr(text, 1 + i % 20, len - 30), substr(text, 1, 20);
      else
        printf "%s\n", substr(text, 1 + i % 23, len);
    }
  }' >"$1"
}
