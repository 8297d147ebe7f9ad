#!/usr/bin/env bash
# Makes sure the packages the build and the tests need are on this machine.
# As root it installs what is missing; otherwise it names what to install.
# `setup.sh bench` adds what the benchmarks need, `setup.sh deb` what the
# Debian package needs, `setup.sh fuzz` what the fuzz targets need.
set -euo pipefail
need=(g++ cmake make pkg-config libncurses-dev libgtest-dev libunistring-dev tmux groff-base mandoc)
need+=(clang-format)  # the layout check of .ci/run
# The virtual printer: cairo draws the pages, fontconfig finds the font,
# libpaper gives the default paper; poppler-utils reads the PDFs in tests.
need+=(libcairo2-dev libfontconfig-dev libpaper-dev fonts-dejavu-core poppler-utils)
# An OCR program reads a rendered mashed sheet back in a test.
need+=(tesseract-ocr tesseract-ocr-eng)
# Network printers: the print system's client library, and for the tests a
# real IPP printer with the DNS-SD daemon and system bus it needs, and a
# print server of the test's own (cupsd, with lpadmin and lpstat to set up
# its queue).
need+=(libcups2-dev cups-ipp-utils avahi-daemon dbus cups-daemon cups-client)
# The print queue's filter runs in its tests through the print system's
# filter runner, cupsfilter (cups-client brings the PPD checker).
need+=(cups)
# The filter's benchmark runs the print system's text-only filter beside it.
[ "${1:-}" = bench ] && need+=(hyperfine time cups-filters cups-ppdc)
[ "${1:-}" = deb ] && need+=(dpkg-dev file lintian)
[ "${1:-}" = fuzz ] && need+=(clang libclang-rt-14-dev)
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
