// A queue's job printed through the batch run: the text checked and
// surveyed, then printed as the dialogue prints one file with F1, once a
// copy, with the printer mode's bytes first when one is set.
#pragma once

#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "filter/queue_options.h"
#include "platform/printers/printer_port.h"

namespace quillet::filter {

// What the filter hears while the job prints.
struct PrintWatch {
  std::function<bool()> cancelled;    // looked at between lines
  std::function<void(int)> progress;  // 0 to 100 over all copies
};

// The batch run's answers for the queue's settings.
batch::BatchSettings BatchSettingsFor(const QueueSettings& settings, const std::string& workDir);

// Checks the input, then prints it copies times; the problem that stopped
// it (Interrupted for a cancelled job, whose page was ended and printer
// reset).
batch::Problem PrintQueueText(const batch::InputFile& input, const QueueSettings& settings,
                              int copies, batch::WorkDir& work, PrinterChannel& channel,
                              const PrintWatch& watch);

}  // namespace quillet::filter
