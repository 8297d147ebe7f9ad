/*
 * Decodes a CUPS raster stream held in memory into one record per page, with facts from its header
 * and a count of the inked bands down the page, and also reports the process's peak memory. An
 * empty list can mean that the library did not load, that the stream did not open or that it held
 * no page.
 */
#include "support/raster_pages.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/printers/cups_library.h"

namespace quillet::test {

std::vector<RasterPage> ReadRasterPages(const std::string& bytes) {
  std::vector<RasterPage> pages;
  std::string error;
  const CupsLibrary* cups = LoadCups(error);
  if (cups == nullptr) return pages;
  struct Reader {
    const std::string& bytes;
    size_t at = 0;
    static ssize_t Read(void* self, unsigned char* buffer, size_t length) {
      auto* r = static_cast<Reader*>(self);
      // Once all bytes are handed out this is 0, the end of the data.
      const size_t n = std::min(length, r->bytes.size() - r->at);
      std::memcpy(buffer, r->bytes.data() + r->at, n);
      r->at += n;
      return static_cast<ssize_t>(n);
    }
  } reader{bytes};
  cups_raster_t* raster = cups->cupsRasterOpenIO(Reader::Read, &reader, CUPS_RASTER_READ);
  if (raster == nullptr) return pages;
  cups_page_header2_t h;
  while (cups->cupsRasterReadHeader2(raster, &h)) {
    RasterPage page{h.cupsWidth, h.cupsHeight, h.HWResolution[0], h.cupsBitsPerPixel,
                    h.cupsPageSizeName};
    std::vector<unsigned char> row(h.cupsBytesPerLine);
    // Blank rows that part two bands: a thirtieth of an inch, 12 rows at 360 dpi, and at least
    // one.
    const unsigned gap = std::max(1u, h.HWResolution[1] / 30);
    // Starting at the full gap lets ink on the very first row open a band.
    unsigned blank = gap;
    for (unsigned y = 0; y < h.cupsHeight; ++y) {
      if (cups->cupsRasterReadPixels(raster, row.data(), h.cupsBytesPerLine) !=
          h.cupsBytesPerLine) {
        // The short page is still added to the list, with the bands counted so far.
        page.whole = false;
        break;
      }
      bool ink = false;
      // black_1: a set bit is black; sgray_8: 0 is black.
      for (unsigned char b : row) ink = ink || (h.cupsBitsPerPixel == 1 ? b != 0 : b < 128);
      if (ink && blank >= gap) ++page.bands;
      blank = ink ? 0 : blank + 1;
    }
    pages.push_back(page);
  }
  cups->cupsRasterClose(raster);
  return pages;
}

int64_t PeakMemory() {
  std::ifstream in("/proc/self/status");
  std::string line;
  // The kernel gives this figure in kB, so 2048 becomes 2097152 bytes; -1 means the line was not
  // found.
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

}  // namespace quillet::test
