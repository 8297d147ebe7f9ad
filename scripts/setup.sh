#!/usr/bin/env bash
# Makes sure the packages a task needs are on this machine. As root it
# installs what is missing; otherwise it names what to install. With no
# argument: what building and running the programs need (`make run`,
# `make install`). `setup.sh test` adds what the tests need, `setup.sh bench`
# what the benchmarks need, `setup.sh deb` what the Debian package needs,
# `setup.sh fuzz` what the fuzz targets need.
set -euo pipefail
need=(g++ cmake make pkg-config libncurses-dev libunistring-dev)
# The virtual printer: cairo draws the pages, fontconfig finds the font,
# libpaper gives the default paper.
need+=(libcairo2-dev libfontconfig-dev libpaper-dev fonts-dejavu-core)
# Network printers: the print system's client library.
need+=(libcups2-dev)
case "${1:-}" in
  test)
    need+=(libgtest-dev tmux groff-base mandoc)
    need+=(clang-format)  # the layout check of .ci/run
    # poppler-utils reads the PDFs in tests; an OCR program reads a rendered
    # mashed sheet back.
    need+=(poppler-utils tesseract-ocr tesseract-ocr-eng)
    # A real IPP printer with the DNS-SD daemon and system bus it needs, and
    # a print server of the test's own (cupsd, with lpadmin and lpstat to
    # set up its queue).
    need+=(cups-ipp-utils avahi-daemon dbus cups-daemon cups-client)
    # The print queue's filter runs in its tests through the print system's
    # filter runner, cupsfilter (cups-client brings the PPD checker).
    need+=(cups)
    ;;
  # The filter's benchmark runs the print system's text-only filter beside it.
  bench) need+=(hyperfine time tmux poppler-utils cups-filters cups-ppdc) ;;
  deb) need+=(dpkg-dev file lintian) ;;
  # The fuzz targets' rig asserts through GoogleTest.
  fuzz) need+=(clang libclang-rt-14-dev libgtest-dev) ;;
esac
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
