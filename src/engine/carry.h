// The state one print leaves for the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quillet {

// Two columns of a mashed sheet: 100 entries of at most 78 characters each,
// fixed and reused for every sheet.
struct MashColumns {
  static constexpr int kRows = 100;
  static constexpr int kWidth = 78;
  std::array<std::string, kRows + 1> Left;   // 1..100
  std::array<std::string, kRows + 1> Right;  // 1..100
  int LeftFill = 1;
  int RightFill = 1;
  int64_t LeftColumnNumber = 1;
  int64_t RightColumnNumber = 2;
};

// What one file leaves for the next, and the text check and the survey for
// the print. Kept for the whole run, never reset between files.
struct PrintCarry {
  // The last character handled (by the text check, the work file's copy or
  // a print): a print that ends, or is left, on a form feed has ejected its
  // page already, and a stacked file's print looks at what the file before
  // left, as the printer's model does.
  uint8_t LastChar = 0;
  // The survey found the file's only form feed at its end. Never cleared
  // during the run: the files after it print as a file that ends in one.
  bool TrailingFormFeed = false;
  // The column buffers keep their room from sheet to sheet and file to file.
  MashColumns Mash;
};

}  // namespace quillet
