/*
 * Ties the run's state to a platform that must outlive it, and answers whether mashing applies.
 */
#include "core/context.h"

namespace quillet {

Context::Context(Platform& platform) : dos(platform) {}

bool TooWideToMash(const Context& ctx) {
  return ctx.LongestLine > MashColumns::kWidth;
}

bool MashingOff(const Context& ctx) {
  return !ctx.PrinterModesEnabled || !FormHoldsMashedSheet(ctx.SetUp.form);
}

}  // namespace quillet
