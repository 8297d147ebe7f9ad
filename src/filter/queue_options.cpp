// The filter's command line and the job's options read as page settings.
#include "filter/queue_options.h"

#include <array>
#include <charconv>

#include "platform/os/setting_text.h"

namespace quillet::filter {

namespace {

// Option names and their word values are compared without regard to ASCII case: "PageSize" matches
// "pagesize".
bool SameName(std::string_view a, std::string_view b) {
  return AsciiLower(a) == AsciiLower(b);
}

// The last value given for the name, or nullptr.
const std::string* Find(const OptionList& options, std::string_view name) {
  // The search runs on past a match, so a name given twice takes its later value. The pointer is
  // into the caller's list and holds only as long as that list is unchanged.
  const std::string* found = nullptr;
  for (const auto& [key, value] : options)
    if (SameName(key, name)) found = &value;
  return found;
}

// The whole text must be a decimal number within low and high, both included. With 1 to 9, "8" is
// taken, while "", "8x", " 8" and "12" are refused, as is a number too large for an int. A refusal
// leaves out untouched, which lets the setting readers keep an earlier value.
bool ReadNumber(std::string_view text, int low, int high, int& out) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) return false;
  out = n;
  return true;
}

// The print system's spellings of yes and no.
bool ReadBool(std::string_view text, bool& out) {
  // The return in this loop assigns true to out and answers true at once.
  for (const char* yes : {"true", "yes", "on", "1"})
    if (SameName(text, yes)) return out = true;
  for (const char* no : {"false", "no", "off", "0"})
    if (SameName(text, no)) {
      out = false;
      return true;
    }
  // An unknown word leaves out as it was.
  return false;
}

// One printer mode: the character the settings carry and the name it is spelled with.
struct StyleEntry {
  char style;
  const char* name;
};
// StyleFromName and StyleName both search this table, so a mode added here is known in both
// directions.
constexpr std::array<StyleEntry, 6> kStyles{{{'0', "default"},
                                             {'1', "12-nlq"},
                                             {'2', "12-draft"},
                                             {'3', "condensed"},
                                             {'4', "10-nlq"},
                                             {'5', "10-draft"}}};

// A setting read from one option's value; false when the value does not fit.
using Reader = bool (*)(QueueSettings&, const std::string&);

// One page setting under its two possible names. Each name has its own reader because the values
// may be spelled differently: QuilletMashed takes a yes or no, columns takes 1 or 2.
struct Setting {
  const char* quilletName;
  Reader readQuillet;
  const char* commonName;  // nullptr: none
  Reader readCommon;
};

// ReadQueueSettings goes through this table once, and each row changes its own field of the
// settings. A row without a common name has nullptr for both the name and its reader.
const Setting kSettings[] = {
    {"QuilletTabSize",
     [](QueueSettings& s, const std::string& v) { return ReadNumber(v, 1, 9, s.tabSize); },
     "TabWidth",
     [](QueueSettings& s, const std::string& v) { return ReadNumber(v, 1, 9, s.tabSize); }},
    {"QuilletPad",
     [](QueueSettings& s, const std::string& v) { return ReadNumber(v, 0, 9, s.pad); }, "page-left",
     [](QueueSettings& s, const std::string& v) { return ReadNumber(v, 0, 9, s.pad); }},
    {"QuilletMashed", [](QueueSettings& s, const std::string& v) { return ReadBool(v, s.mashed); },
     "columns",
     [](QueueSettings& s, const std::string& v) {
       // Read into a local first, since the number is not the setting itself: 2 gives mashed, 1
       // clears it even if the queue had set it, and 3 is refused.
       int columns = 0;
       if (!ReadNumber(v, 1, 2, columns)) return false;
       s.mashed = columns == 2;
       return true;
     }},
    {"QuilletPageNumbers",
     [](QueueSettings& s, const std::string& v) { return ReadBool(v, s.pageNumbers); },
     "prettyprint",
     [](QueueSettings& s, const std::string& v) { return ReadBool(v, s.pageNumbers); }},
    // 10 characters an inch is the printer reset to draft, 12 the 12 cpi
    // draft, 17 condensed print.
    {"QuilletStyle",
     [](QueueSettings& s, const std::string& v) { return StyleFromName(v, s.style); }, "cpi",
     [](QueueSettings& s, const std::string& v) {
       int cpi = 0;
       // The range is only a first sieve: 15 passes it and is then refused by the last else,
       // leaving the style alone.
       if (!ReadNumber(v, 10, 17, cpi)) return false;
       if (cpi == 10)
         s.style = '5';
       else if (cpi == 12)
         s.style = '2';
       else if (cpi == 17)
         s.style = '3';
       else
         return false;
       return true;
     }},
    {"QuilletPrinterType",
     [](QueueSettings& s, const std::string& v) {
       if (SameName(v, "epson"))
         s.family = PrinterFamily::Epson;
       else if (SameName(v, "toshiba"))
         s.family = PrinterFamily::Toshiba;
       else
         return false;
       return true;
     },
     nullptr, nullptr},
    {"PageSize",
     [](QueueSettings& s, const std::string& v) {
       // An empty value keeps the page size already held; any other text is taken as it stands,
       // known or not.
       if (v.empty()) return false;
       s.pageSize = v;
       return true;
     },
     nullptr, nullptr},
};

}  // namespace

bool ParseFilterArgs(int argc, const char* const* argv, FilterArgs& out, std::string& error) {
  // argc counts the program's own name, so five words give 6 and a file as the sixth gives 7.
  if (argc < 6 || argc > 7) {
    error = "Usage: quillet-escp job-id user title copies options [file]";
    return false;
  }
  out.jobId = argv[1];
  out.user = argv[2];
  out.title = argv[3];
  // A copy count the print system did not give (empty, 0, or not a number)
  // is one copy.
  int copies = 1;
  // "3" gives 3 copies; "0", "" and "two" each give 1, as does a number above 1000000.
  out.copies = ReadNumber(argv[4], 1, 1000000, copies) ? copies : 1;
  out.options = argv[5];
  out.file = argc == 7 ? argv[6] : "";
  return true;
}

bool StyleFromName(std::string_view name, char& style) {
  for (const StyleEntry& e : kStyles)
    if (SameName(name, e.name)) {
      style = e.style;
      return true;
    }
  return false;
}

// The view returned is of a string literal, so it stays valid for the whole run.
std::string_view StyleName(char style) {
  for (const StyleEntry& e : kStyles)
    if (e.style == style) return e.name;
  // A character outside the table is named like '0'.
  return "default";
}

std::string_view FormSettingFor(std::string_view pageSize) {
  if (SameName(pageSize, "FanFoldUS")) return "11in";
  if (SameName(pageSize, "FanFoldGerman")) return "12in";
  return "";
}

QueueSettings ReadQueueSettings(const OptionList& queue, const OptionList& job) {
  // Each reader changes the settings only when the value fits.
  QueueSettings s;
  // The queue's value goes in first and the job's is laid over it. With a queue tab size of 4, a
  // job's QuilletTabSize of 6 gives 6, and one of 12 is refused and leaves 4.
  for (const Setting& setting : kSettings) {
    if (const std::string* v = Find(queue, setting.quilletName)) setting.readQuillet(s, *v);
    const std::string* own = Find(job, setting.quilletName);
    // Giving the Quillet name is enough to shut out the common one, even when its value is
    // refused: QuilletTabSize=12 with TabWidth=3 does not give 3.
    if (own != nullptr) {
      setting.readQuillet(s, *own);
    } else if (setting.commonName != nullptr) {
      if (const std::string* v = Find(job, setting.commonName)) setting.readCommon(s, *v);
    }
  }
  return s;
}

}  // namespace quillet::filter
