/*
 * Binds the print system's client library at run time: Load opens it and looks up each listed
 * function by name, and LoadCups hands callers a pointer to the filled table or the reason there
 * is none.
 */
#include "platform/printers/cups_library.h"

#include <dlfcn.h>

namespace quillet {

namespace {

struct Loaded {
  CupsLibrary library;
  bool ok = false;
  std::string error;
};

Loaded Load() {
  Loaded loaded;
  void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    loaded.error = why ? why : "libcups.so.2 cannot be loaded";
    return loaded;
  }
// The pointer's type comes from the header's declaration. The first missing name ends the load
// with ok still false: without cupsUser, error reads "libcups.so.2 has no cupsUser".
#define QUILLET_CUPS_LOOKUP(name)                                                  \
  loaded.library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (loaded.library.name == nullptr) {                                            \
    loaded.error = "libcups.so.2 has no " #name;                                   \
    return loaded;                                                                 \
  }
  QUILLET_CUPS_FUNCTIONS(QUILLET_CUPS_LOOKUP)
#undef QUILLET_CUPS_LOOKUP
  loaded.ok = true;
  return loaded;
}

}  // namespace

const CupsLibrary* LoadCups(std::string& error) {
  // Initialised on the first call only, so a failed load is not tried again.
  static const Loaded loaded = Load();
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

std::string NoCupsMessage(const std::string& why) {
  return "QUILLET_PRINTER: a network printer needs the print system's client library, libcups2 (" +
         why + ")";
}

}  // namespace quillet
