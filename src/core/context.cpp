#include "core/context.h"

namespace quillet {

Context::Context(Platform& platform) : dos(platform) {}

}  // namespace quillet
