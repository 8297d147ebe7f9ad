// What a print queue's job asks of the filter: the job's words on the
// command line (job id, user, title, copies, options, the file), and the
// page settings read from its options and the queue's defaults.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printers/printer_family.h"

namespace quillet::filter {

// The command line the print system starts a filter with:
//   quillet-escp JOB USER TITLE COPIES OPTIONS [FILE]
struct FilterArgs {
  std::string jobId;
  std::string user;
  std::string title;
  int copies = 1;
  std::string options;  // name=value pairs as the print system writes them
  std::string file;     // empty: standard input
};

// False, with the reason, when the words are not a filter's command line.
bool ParseFilterArgs(int argc, const char* const* argv, FilterArgs& out, std::string& error);

// Options as name and value, in the order given.
using OptionList = std::vector<std::pair<std::string, std::string>>;

// One file's page settings, with Quillet!'s defaults.
struct QueueSettings {
  int tabSize = 8;          // 1..9
  int pad = 0;              // 0..9
  bool mashed = false;      // two columns a sheet
  bool pageNumbers = true;  // numbered pages
  char style = '0';         // the printer mode ('0' none, '1'..'5' the menu's choices)
  PrinterFamily family = PrinterFamily::Epson;
  std::string pageSize = "Letter";  // the queue's PageSize choice
};

// The printer mode's name as the queue and the batch command spell it
// ("default", "12-nlq", ...), and back; false for a name not known.
bool StyleFromName(std::string_view name, char& style);
std::string_view StyleName(char style);

// The continuous form a page size is, as QUILLET_FORM spells its length:
// "11in" for US fanfold, "12in" for German fanfold, "" for a sheet the
// printer's own form length fits (Letter) and a size not known.
std::string_view FormSettingFor(std::string_view pageSize);

// The settings of a job. queue: the queue's own options as they stand for
// the job (its defaults, with the job's choices marked); job: the job's
// options. The Quillet names (QuilletTabSize, QuilletPad, QuilletMashed,
// QuilletPageNumbers, QuilletStyle, QuilletPrinterType, PageSize) are taken
// from the job, else from the queue; the common names (cpi, page-left,
// TabWidth, columns, prettyprint) from the job where it does not give the
// Quillet name for the same setting. A name not known, or a value out of
// its range, is passed over.
QueueSettings ReadQueueSettings(const OptionList& queue, const OptionList& job);

}  // namespace quillet::filter
