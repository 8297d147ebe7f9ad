#include "core/context.h"

namespace quillet {

Context::Context(Platform& platform) : dos(platform) {}

bool TooWideToMash(const Context& ctx) {
  return ctx.LongestLine > MashColumns::kWidth;
}

}  // namespace quillet
