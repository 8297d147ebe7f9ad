// The browser's entry list: splitting the caller's mask, the path texts, and
// reading a directory in two passes (its directories, then the matching
// files) within the memory budget. The list keeps the order in which the
// directory search returns the entries; it is never sorted.
#include "browser/entry_list.h"

#include <algorithm>
#include <cctype>

#include "platform/platform.h"

namespace quillet {

namespace {

constexpr size_t kPathMax = 80;
constexpr size_t kPatternMax = 12;

std::string Cut(std::string_view text, size_t max) {
  return std::string(text.substr(0, std::min(text.size(), max)));
}

uint8_t Attr(int fg, int bg) {
  return static_cast<uint8_t>(bg * 16 + fg);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Splits a found name at its first point; ".." stays whole.
DirEntry MakeEntry(const SearchRec& rec) {
  DirEntry e;
  e.Attributes = rec.attr;
  e.Stamp = rec.time;
  e.Size = rec.size;
  if (rec.name == "..") {
    e.Name = "..";
    return e;
  }
  size_t point = rec.name.find('.');
  if (point == std::string::npos) {
    e.Name = Cut(rec.name, 8);
  } else {
    e.Name = Cut(std::string_view(rec.name).substr(0, point), 8);
    e.Extension = Cut(std::string_view(rec.name).substr(point + 1), 3);
  }
  return e;
}

// Adds the last search result to the list, unless the pass drops it.
void OfferEntry(Platform& p, BrowseState& s, const SearchRec& rec, IoCodes searchResult,
                bool directoryPass) {
  // The directory pass also returns plain files; a directory with any other
  // attribute bit (hidden, for one) is left out too.
  if (directoryPass && rec.attr != kAttrDirectory) return;
  if (rec.name == ".") return;
  if (searchResult != IoCodes::Ok) return;
  if (EntryCount(s) >= kMaxEntries || !Allocate(p, kEntryBytes)) {
    s.MemoryShort = true;
    return;
  }
  s.Entries.bytesHeld += kEntryBytes;
  s.Entries.entries.push_back(MakeEntry(rec));
  if (rec.name != ".." && !SameIgnoringCase(rec.hostName, rec.name))
    s.Entries.hostNames[EntryCount(s)] = rec.hostName;
}

void ReadPass(Platform& p, BrowseState& s, std::string_view pattern, uint8_t attrs,
              int statusColumn, int statusRow) {
  const BrowserSettings& b = s.settings;
  if (LargestFreeBlock(p) < kPassStartBytes) {
    s.MemoryShort = true;
    return;
  }
  WriteAt(p, statusRow, statusColumn, Attr(b.ListForeground + 128, b.ListBackground),
          "Reading files");
  PresentScreen(p);  // seen while a large directory is read
  bool directoryPass = attrs == kAttrDirectory;
  SearchRec rec;
  IoCodes result = FindFirst(p, s.ListDirectory + std::string(pattern), attrs, rec);
  if (result != IoCodes::Ok) return;
  OfferEntry(p, s, rec, result, directoryPass);
  while (result == IoCodes::Ok && !s.MemoryShort) {
    if (LargestFreeBlock(p) < kEntryBytes) {
      s.MemoryShort = true;
      break;
    }
    result = FindNext(p, rec);
    OfferEntry(p, s, rec, result, directoryPass);
  }
}

}  // namespace

int EntryCount(const BrowseState& s) {
  return static_cast<int>(s.Entries.entries.size());
}

const DirEntry& EntryAt(const BrowseState& s, int n) {
  return s.Entries.entries.at(n - 1);
}

std::string EntryName(const DirEntry& e) {
  if (e.Extension.empty()) return e.Name;
  return e.Name + "." + e.Extension;
}

std::string EntryName(const BrowseState& s, int n) {
  return EntryName(EntryAt(s, n));
}

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != '\\') out += '\\';
  return Cut(out, kPathMax);
}

std::string StripBackslash(std::string_view path) {
  std::string out = Cut(path, kPathMax);
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string ParentDirectory(std::string_view path) {
  std::string out = StripBackslash(path);
  size_t last = out.rfind('\\');
  if (last == std::string::npos) return "";
  return out.substr(0, last + 1);
}

std::string SubDirectory(const BrowseState& s, std::string_view name) {
  return AddBackslash(AddBackslash(s.ListDirectory) + std::string(name));
}

void SplitMaskPath(Platform& p, BrowseState& s, std::string_view input) {
  std::string text = Cut(input, kPathMax);
  size_t lastBackslash = text.rfind('\\');
  size_t b = lastBackslash == std::string::npos ? 0 : lastBackslash + 1;  // 1-based, 0 none
  size_t firstColon = text.find(':');
  size_t c = firstColon == std::string::npos ? 0 : firstColon + 1;

  if (b == 0 && c == 0) {
    s.ListMask = text;
    s.ListDirectory = AddBackslash(s.StartDirectory);
  } else if (b == text.size()) {
    s.ListMask = "*.*";
    s.ListDirectory = text;
  } else if (b == 0 && c == 2) {
    s.ListMask = text.substr(2);
    int letter = std::toupper(static_cast<unsigned char>(text[0]));
    std::string directory;
    // Only A..F are drives; any other letter cannot report a directory.
    bool known = letter >= 'A' && letter <= 'F' &&
                 CurrentDirectory(p, letter - 'A' + 1, directory) == IoCodes::Ok;
    s.ListDirectory = AddBackslash(known ? directory : s.StartDirectory);
  } else {
    s.ListMask = Cut(std::string_view(text).substr(b), kPatternMax);
    s.ListDirectory = text.substr(0, b);
  }
}

void DropEntries(Platform& p, BrowseState& s) {
  if (s.Entries.bytesHeld > 0) Release(p, s.Entries.bytesHeld);
  s.Entries = EntryList{};
}

void ReadEntries(Platform& p, BrowseState& s, int statusColumn, int statusRow) {
  uint8_t a = s.settings.SearchAttributes & 0x37;  // no volume label, no top bits
  DropEntries(p, s);
  // Each listing is judged on its own: a short earlier listing must not
  // stop this one after its first entry.
  s.MemoryShort = false;
  if (s.settings.ListDirectories && (a & kAttrDirectory))
    ReadPass(p, s, "*.*", kAttrDirectory, statusColumn, statusRow);
  ReadPass(p, s, s.ListMask, a & 0x2F, statusColumn, statusRow);
}

}  // namespace quillet
