#include "dns_sd.h"

#include "preview/glyph_font.h"
#include "support/ipp_server.h"

namespace quillet::test {

void DnsSd::SetUp() {
  reason = IppPrinterUnavailable();
}

void DnsSd::TearDown() {
  StopDnsSdDaemons();
  preview::ReleaseFontCaches();  // the pages drawn are done with them
}

namespace {
const auto* const kDnsSd = testing::AddGlobalTestEnvironment(new DnsSd);
}  // namespace

}  // namespace quillet::test
