// The print system's client library, loaded the first time a network
// printer is named: the other printers never need it, and a program linked
// with it would load it, and every library it brings, on each run.
#pragma once

#include <cups/cups.h>
#include <cups/raster.h>

#include <string>

namespace quillet {

// The library's functions this program calls (its raster writer and reader
// among them: the pages drawn for a printer that takes rasters, and the
// tests that read them back).
#define QUILLET_CUPS_FUNCTIONS(X) \
  X(cupsDoRequest)                \
  X(cupsEncryption)               \
  X(cupsFreeDests)                \
  X(cupsGetNamedDest)             \
  X(cupsGetOption)                \
  X(cupsGetResponse)              \
  X(cupsLastError)                \
  X(cupsLastErrorString)          \
  X(cupsSendRequest)              \
  X(cupsServer)                   \
  X(cupsSetPasswordCB2)           \
  X(cupsUser)                     \
  X(cupsWriteRequestData)         \
  X(httpClose)                    \
  X(httpConnect2)                 \
  X(httpGetStatus)                \
  X(httpSeparateURI)              \
  X(httpSetTimeout)               \
  X(ippAddBoolean)                \
  X(ippAddInteger)                \
  X(ippAddString)                 \
  X(ippAddStrings)                \
  X(ippDelete)                    \
  X(ippErrorString)               \
  X(ippFindAttribute)             \
  X(ippFirstAttribute)            \
  X(ippGetCollection)             \
  X(ippGetCount)                  \
  X(ippGetGroupTag)               \
  X(ippGetInteger)                \
  X(ippGetName)                   \
  X(ippGetResolution)             \
  X(ippGetStatusCode)             \
  X(ippGetString)                 \
  X(ippNewRequest)                \
  X(ippNextAttribute)             \
  X(ippPort)                      \
  X(pwgMediaForPWG)               \
  X(pwgMediaForSize)              \
  X(cupsRasterClose)              \
  X(cupsRasterInitPWGHeader)      \
  X(cupsRasterOpenIO)             \
  X(cupsRasterReadHeader2)        \
  X(cupsRasterReadPixels)         \
  X(cupsRasterWriteHeader2)       \
  X(cupsRasterWritePixels)

struct CupsLibrary {
#define QUILLET_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  QUILLET_CUPS_FUNCTIONS(QUILLET_CUPS_POINTER)
#undef QUILLET_CUPS_POINTER
};

// The library, loaded once for the whole run (it stays loaded); nullptr
// when it cannot be, with error saying why.
const CupsLibrary* LoadCups(std::string& error);
// The start-up message for a network printer without the library.
std::string NoCupsMessage(const std::string& why);

}  // namespace quillet
