// The job's options as the print system gives them, and the queue's own
// options (its PPD's defaults with the job's choices marked), through the
// print system's library.
#pragma once

#include <string>

#include "filter/queue_options.h"

namespace quillet::filter {

struct JobOptions {
  OptionList queue;            // the queue's choices for the job; empty without a PPD
  OptionList job;              // the job's own options
  bool ppdUnreadable = false;  // a PPD was named but could not be read
};

// ppd: the queue's PPD file (the PPD variable), or nullptr. A PPD that
// cannot be read leaves the queue's list empty (the defaults then hold).
JobOptions ReadJobOptions(const std::string& options, const char* ppd);

}  // namespace quillet::filter
