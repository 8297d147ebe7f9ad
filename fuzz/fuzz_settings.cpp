// The settings read from the environment: QUILLET_DRIVES, QUILLET_CHARSET,
// QUILLET_PRINTER (parsed only: nothing is opened or started),
// QUILLET_PRINTER_TYPE, QUILLET_FORM, QUILLET_CHARTABLE and the quoting of a
// bad value in the start-up error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/printer_setup.h"
#include "platform/files/dos_names.h"
#include "platform/os/setting_text.h"
#include "platform/printers/printer_port.h"
#include "platform/text/utf8.h"

using namespace quillet;

// One short line whatever the value: the words around a quoted value, and
// at most 60 characters of it, each up to four bytes of UTF-8.
constexpr size_t kLongestError = 4 * kQuotedSettingLength + 3 + 120;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  std::string error;
  DriveMap map;
  if (ParseDriveMap(value, map, error)) {
    if (!map.roots[3]) __builtin_trap();  // C: is always there
  } else if (error.size() > kLongestError) {
    __builtin_trap();
  }
  error.clear();
  CharsetSetting charset;
  if (!ParseCharsetSetting(value, charset, error) && error.size() > kLongestError) __builtin_trap();
  error.clear();
  const std::string cut = value.substr(0, value.find('\0'));
  PrinterSetting printer;
  if (!ParsePrinterSetting(cut.c_str(), printer, error) && error.size() > kLongestError)
    __builtin_trap();
  error.clear();
  PrinterFamily type;
  if (!ParsePrinterType(value, type, error) && error.size() > kLongestError) __builtin_trap();
  error.clear();
  FormLength form;
  if (ParseFormSetting(value, form, error)) {
    if (form.Lines() < kFewestFormLines || form.Lines() > kMostFormLines) __builtin_trap();
  } else if (error.size() > kLongestError) {
    __builtin_trap();
  }
  error.clear();
  bool pc437;
  if (!ParseCharTableSetting(value, pc437, error) && error.size() > kLongestError) __builtin_trap();
  const std::string quoted = QuotedSetting(value);
  if (quoted.size() > 2 + 4 * kQuotedSettingLength + 3) __builtin_trap();
  for (char c : quoted)
    if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  return 0;
}
