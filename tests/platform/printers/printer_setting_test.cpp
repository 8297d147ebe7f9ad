// A network printer's host looked up before it is opened: the host is found
// in every form the address can take it in, and a setting with no host
// name (a queue) is never taken for an unknown host. Only hosts that need no
// network are looked up, so that the answers hold on any machine.
#include <gtest/gtest.h>

#include "platform/printers/printer_port.h"

namespace quillet {
namespace {

TEST(NetworkPrinterHost, KnownHostsInEveryForm) {
  for (const char* setting :
       {"ipp://localhost/ipp/print", "ipp://localhost:8631/ipp/print",
        "ipps://lp@localhost:443/ipp/print", "ipp://127.0.0.1/printers/dotmatrix",
        "ipp://[::1]:8631/ipp/print", "ipp://user@[::1]/ipp/print", "cups:dotmatrix"})
    EXPECT_FALSE(NetworkPrinterHostUnknown(setting)) << setting;
}

}  // namespace
}  // namespace quillet
