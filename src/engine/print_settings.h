// One file's print settings, as the dialogue sets them and the engine
// prints with them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/text/text_file.h"

namespace quillet {

// The printer's own tab stops stand every 8 columns: at this tab size a tab
// goes to the printer as it is, at any other it becomes spaces.
constexpr int kPrinterTabStop = 8;

struct PrintSettings {
  std::string Path;       // at most 65 characters
  std::string ShortName;  // at most 13 characters
  int TabSize = kPrinterTabStop;
  int PadSize = 0;
  int64_t ProgressStep = 0;
  int EmbeddedFormFeeds = 0;
  char MashText = 'N';
  char PageNumbers = 'Y';
  char Style = '0';
  TextEncoding Encoding = TextEncoding::Cp437;  // how the file's bytes are read
  // The file the name reached when it was chosen: the one that is printed.
  HeldFile ChosenFile;
};

}  // namespace quillet
