// The job's options read through the print system's library.
#include "filter/cups_job.h"

// The PPD calls are how a filter finds its queue's choices; the library
// marks them as old, and has no other way for a filter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

namespace quillet::filter {

namespace {

// The queue's options the settings are read from.
constexpr const char* kQueueOptions[] = {"QuilletTabSize",     "QuilletPad",   "QuilletMashed",
                                         "QuilletPageNumbers", "QuilletStyle", "PageSize"};

}  // namespace

JobOptions ReadJobOptions(const std::string& options, const char* ppdPath) {
  JobOptions out;
  cups_option_t* parsed = nullptr;
  const int count = cupsParseOptions(options.c_str(), 0, &parsed);
  for (int i = 0; i < count; ++i) out.job.emplace_back(parsed[i].name, parsed[i].value);

  if (ppdPath != nullptr && *ppdPath != '\0') {
    if (ppd_file_t* ppd = ppdOpenFile(ppdPath)) {
      ppdMarkDefaults(ppd);
      cupsMarkOptions(ppd, count, parsed);
      for (const char* name : kQueueOptions)
        if (const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, name))
          out.queue.emplace_back(name, choice->choice);
      if (const ppd_attr_t* type = ppdFindAttr(ppd, "QuilletPrinterType", nullptr);
          type != nullptr && type->value != nullptr)
        out.queue.emplace_back("QuilletPrinterType", type->value);
      ppdClose(ppd);
    } else {
      out.ppdUnreadable = true;
    }
  }
  cupsFreeOptions(count, parsed);
  return out;
}

}  // namespace quillet::filter

#pragma GCC diagnostic pop
