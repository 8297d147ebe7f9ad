// DOS names over host names: the drive map setting, DOS paths taken apart,
// the 8.3 test, the aliases a long-name file system gives the other names,
// and the DOS wildcard match. Nothing here touches the disk.
#include "platform/files/dos_names.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "platform/os/setting_text.h"

namespace quillet {

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

// The characters a DOS name may hold, besides letters and digits. Codes 128
// to 255 are allowed by DOS too, but a host name's bytes there are UTF-8,
// not code page 437, so they are never taken over.
bool IsDosNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '-':
    case '@':
    case '^':
    case '_':
    case '`':
    case '{':
    case '}':
    case '~':
      return true;
    default:
      return false;
  }
}

// The valid characters of s, upper-cased, at most limit of them.
std::string ValidChars(std::string_view s, size_t limit) {
  std::string out;
  for (char c : s) {
    if (out.size() >= limit) break;
    if (IsDosNameChar(c)) out.push_back(Upper(c));
  }
  return out;
}

// A name or mask as the 8 + 3 cells DOS compares: a '*' fills the rest of
// its part with '?', the cells after the text are spaces. "." and ".." are
// whole bases without an extension, as DOS keeps them in its directories.
using FcbCells = std::array<char, 11>;

void FcbPart(std::string_view part, char* cells, size_t width) {
  size_t used = 0;
  for (char c : part) {
    if (used >= width) break;
    if (c == '*') {
      std::fill(cells + used, cells + width, '?');
      return;
    }
    cells[used++] = Upper(c);
  }
  std::fill(cells + used, cells + width, ' ');
}

FcbCells FcbForm(std::string_view name) {
  std::string_view base = name, ext;
  if (name != "." && name != "..") {
    size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
      base = name.substr(0, dot);
      ext = name.substr(dot + 1);
    }
  }
  FcbCells cells;
  FcbPart(base, cells.data(), 8);
  FcbPart(ext, cells.data() + 8, 3);
  return cells;
}

}  // namespace

bool ParseDriveMap(std::string_view text, DriveMap& out, std::string& error) {
  DriveMap map;
  map.roots[3] = "/";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    char letter = item.size() >= 1 ? Upper(item[0]) : 0;
    if (item.size() < 3 || item[1] != '=' || letter < 'A' || letter > 'F') {
      error = "QUILLET_DRIVES: bad item " + QuotedSetting(item) +
              " (want LETTER=DIRECTORY with a letter from A to F)";
      return false;
    }
    std::string dir(item.substr(2));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    map.roots[letter - 'A' + 1] = dir;
  }
  out = map;
  return true;
}

DosPath ParseDosPath(std::string_view path) {
  DosPath out;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = Upper(path[0]);
    // Letters beyond F still get their number, so the caller can say that
    // no such drive exists.
    out.drive = (letter >= 'A' && letter <= 'Z') ? letter - 'A' + 1 : 99;
    path.remove_prefix(2);
  }
  out.absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.names.push_back(UpperText(path.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

bool IsValidDosName(std::string_view hostName) {
  size_t dot = hostName.find('.');
  std::string_view base = hostName.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  for (char c : base)
    if (!IsDosNameChar(c)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = hostName.substr(dot + 1);
  if (ext.empty() || ext.size() > 3) return false;
  for (char c : ext)
    if (!IsDosNameChar(c)) return false;
  return true;
}

namespace {

bool HasLowerCase(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Case-blind order and equality, without making upper-case copies.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Upper(a[i]));
    const auto y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Which valid names share their upper-case form with another name. Two
// different names equal without regard to case hold a lower-case letter
// between them, and a name equal to a valid one is valid too: so only
// valid names are compared, and none when no name has a lower-case letter.
std::vector<bool> SharedIgnoringCase(std::span<const std::string_view> hostNames,
                                     const std::vector<bool>& valid) {
  std::vector<bool> shared(hostNames.size(), false);
  if (std::none_of(hostNames.begin(), hostNames.end(), HasLowerCase)) return shared;
  std::vector<size_t> order;
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (valid[i]) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return CompareIgnoringCase(hostNames[a], hostNames[b]) < 0;
  });
  for (size_t k = 1; k < order.size(); ++k) {
    if (CompareIgnoringCase(hostNames[order[k - 1]], hostNames[order[k]]) == 0)
      shared[order[k - 1]] = shared[order[k]] = true;
  }
  return shared;
}

}  // namespace

std::vector<DosAlias> DosAliasesFor(std::span<const std::string_view> hostNames) {
  std::vector<bool> valid(hostNames.size());
  for (size_t i = 0; i < hostNames.size(); ++i) valid[i] = IsValidDosName(hostNames[i]);
  const std::vector<bool> shared = SharedIgnoringCase(hostNames, valid);
  std::vector<DosAlias> aliases;
  bool anyAlias = false;
  for (size_t i = 0; i < hostNames.size() && !anyAlias; ++i) anyAlias = !valid[i] || shared[i];
  if (!anyAlias) return aliases;

  // Valid names are taken first, so that no alias can take a valid name's
  // place whatever the order. Every alias holds a '~': only the valid names
  // with one can stand in an alias's way.
  std::unordered_set<std::string> taken;
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (valid[i] && !shared[i] && hostNames[i].find('~') != std::string_view::npos)
      taken.insert(UpperText(hostNames[i]));

  // The next number to try for each base and extension, so that a directory
  // of many names with one prefix is still made in linear time.
  std::unordered_map<std::string, int> nextNumber;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (valid[i] && !shared[i]) continue;
    std::string_view name = hostNames[i];
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    size_t lastDot = name.rfind('.');
    std::string_view base = name, ext;
    if (lastDot != std::string_view::npos) {
      base = name.substr(0, lastDot);
      ext = name.substr(lastDot + 1);
    }
    std::string aliasBase = ValidChars(base, 6);
    if (aliasBase.empty()) aliasBase.push_back('_');
    std::string aliasExt = ValidChars(ext, 3);
    std::string key = aliasBase;
    key.push_back('.');
    key.append(aliasExt);
    int& n = nextNumber[key];
    if (n == 0) n = 1;
    for (;; ++n) {
      std::string number = std::to_string(n);
      size_t room = 7 - std::min<size_t>(6, number.size());
      std::string candidate = aliasBase.substr(0, room);
      candidate.push_back('~');
      candidate.append(number);
      if (!aliasExt.empty()) {
        candidate.push_back('.');
        candidate.append(aliasExt);
      }
      if (taken.insert(candidate).second) {
        aliases.push_back({i, std::move(candidate)});
        ++n;
        break;
      }
    }
  }
  return aliases;
}

std::vector<std::string> DosNamesFor(const std::vector<std::string>& hostNames) {
  const std::vector<std::string_view> views(hostNames.begin(), hostNames.end());
  std::vector<std::string> out;
  out.reserve(hostNames.size());
  for (const auto& name : hostNames) out.push_back(UpperText(name));
  for (auto& alias : DosAliasesFor(views)) out[alias.index] = std::move(alias.name);
  return out;
}

bool MatchesDosMask(std::string_view dosName, std::string_view mask) {
  const FcbCells name = FcbForm(dosName);
  const FcbCells pattern = FcbForm(mask);
  for (size_t i = 0; i < name.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

}  // namespace quillet
