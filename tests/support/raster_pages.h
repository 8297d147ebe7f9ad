// What a PWG raster or URF document holds, read back through libcups'
// raster reader: each page's header and where its print stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::test {

struct RasterPage {
  unsigned width = 0, height = 0;  // dots
  unsigned dpi = 0, bits = 0;      // across; bits a dot
  std::string sheet;               // the page size's name ("" in URF)
  // Bands of print: runs of inked rows with less than a thirtieth of an
  // inch between them (the dots of a line stand closer, two lines further
  // apart), so a line of print each.
  int bands = 0;
  bool whole = true;  // every row could be read
};

// Empty when the bytes are no raster (or libcups cannot be loaded).
std::vector<RasterPage> ReadRasterPages(const std::string& bytes);

// The process's peak resident memory, in bytes.
int64_t PeakMemory();

}  // namespace quillet::test
