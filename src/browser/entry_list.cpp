// The browser's entry list: splitting the caller's mask, the path texts, and
// reading a directory as two lists (its directories, then the matching
// files) from one walk of it, within the memory budget. Each list keeps the
// order in which the directory search returns the entries; it is never
// sorted.
#include "browser/entry_list.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/console/screen.h"
#include "platform/files/disk.h"
#include "platform/files/dos_names.h"
#include "platform/os/io_code.h"
#include "platform/os/memory.h"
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

// One of the two lists a listing is made of (its directories, then its
// files) while the directory is walked: the entries it would take, as many
// as a listing can hold, and their host names where those say more than
// the DOS name does.
struct ListRead {
  bool sizeHint = false;  // room is made for all the search may still give
  bool sawAny = false;    // the search gave this list at least one result
  int offered = 0;        // entries it would take, memory allowing
  std::vector<DirEntry> entries;
  std::vector<std::pair<int, std::string>> hostNames;  // index in entries, host name

  void Take(const SearchRec& rec) {
    ++offered;
    if (static_cast<int>(entries.size()) >= kMaxEntries) return;
    if (sizeHint && entries.empty())
      entries.reserve(std::min<size_t>(kMaxEntries, EntriesLeft(rec) + 1));
    entries.push_back(MakeEntry(rec));
    if (rec.name != ".." && !SameIgnoringCase(rec.hostName, rec.name))
      hostNames.emplace_back(static_cast<int>(entries.size()) - 1, rec.hostName);
  }
};

// Charges the budget for as many of the list's entries as it has room for,
// in their order, as taking them one at a time would: a list starts only
// with kPassStartBytes free, each entry needs kEntryBytes, and a list left
// with less than that for a further entry ends the listing short of memory.
// Returns how many entries are kept, after alreadyKept from the list before;
// ListingCut tells that some were left out.
int Charge(Platform& p, BrowseState& s, const ListRead& list, int alreadyKept) {
  if (LargestFreeBlock(p) < kPassStartBytes) {
    s.MemoryShort = true;
    s.ListingCut = s.ListingCut || list.offered > 0;
    return 0;
  }
  const int64_t room =
      std::min<int64_t>(kMaxEntries - alreadyKept, LargestFreeBlock(p) / kEntryBytes);
  const int kept = static_cast<int>(std::min<int64_t>(list.offered, std::max<int64_t>(room, 0)));
  if (kept < list.offered) s.MemoryShort = s.ListingCut = true;
  if (kept > 0 && Allocate(p, kept * kEntryBytes)) s.Entries.bytesHeld += kept * kEntryBytes;
  if (list.sawAny && LargestFreeBlock(p) < kEntryBytes) s.MemoryShort = true;
  return kept;
}

// The listing: the first keptDirectories directories, then the first
// keptFiles files, with their host names.
void Assemble(BrowseState& s, ListRead& directories, int keptDirectories, ListRead& files,
              int keptFiles) {
  std::vector<DirEntry>& entries = s.Entries.entries;
  entries = std::move(files.entries);  // room was made for the whole listing here
  entries.resize(static_cast<size_t>(keptFiles));
  entries.insert(entries.begin(), std::make_move_iterator(directories.entries.begin()),
                 std::make_move_iterator(directories.entries.begin() + keptDirectories));
  for (auto& [index, name] : directories.hostNames)
    if (index < keptDirectories) s.Entries.hostNames[index + 1] = std::move(name);
  for (auto& [index, name] : files.hostNames)
    if (index < keptFiles) s.Entries.hostNames[keptDirectories + index + 1] = std::move(name);
}

// Walks one search, giving each result to the lists that take it.
template <typename Visit>
void Search(Platform& p, const std::string& pathMask, uint8_t attrs, Visit visit) {
  SearchRec rec;
  for (IoCodes result = FindFirst(p, pathMask, attrs, rec); result == IoCodes::Ok;
       result = FindNext(p, rec))
    visit(rec);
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
  const uint8_t a = s.settings.SearchAttributes & 0x37;  // no volume label, no top bits
  DropEntries(p, s);
  // Each listing is judged on its own: a short earlier listing must not
  // stop this one after its first entry.
  s.MemoryShort = false;
  s.ListingCut = false;
  if (LargestFreeBlock(p) < kPassStartBytes) {
    s.MemoryShort = true;
    return;
  }
  const BrowserSettings& b = s.settings;
  WriteAt(p, statusRow, statusColumn, Attr(b.ListForeground + 128, b.ListBackground),
          "Reading files");
  PresentScreen(p);  // seen while a large directory is read

  // The directories are those with no other attribute bit (hidden, for
  // one); the files match the mask and have no attribute bit beyond the
  // search's. Both come from one walk of the directory when the mask is a
  // plain pattern; a mask with a path in it is searched on its own.
  const bool listDirectories = b.ListDirectories && (a & kAttrDirectory);
  const uint8_t fileAttrs = a & 0x2F;
  const bool oneWalk = s.ListMask.find_first_of("\\/:") == std::string::npos;
  const std::string fileMask = oneWalk ? s.ListMask : "*.*";
  constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
  ListRead directories, files;
  files.sizeHint = true;
  auto visit = [&](const SearchRec& rec, bool toDirectories, bool toFiles) {
    const uint8_t special = rec.attr & kSpecial;
    if (toDirectories && (special & ~kAttrDirectory) == 0) {
      directories.sawAny = true;
      if (rec.attr == kAttrDirectory && rec.name != ".") directories.Take(rec);
    }
    if (toFiles && (special & ~fileAttrs) == 0 && MatchesDosMask(rec.name, fileMask)) {
      files.sawAny = true;
      files.Take(rec);
    }
  };
  if (oneWalk) {
    Search(p, s.ListDirectory + "*.*", fileAttrs | (listDirectories ? kAttrDirectory : 0),
           [&](const SearchRec& rec) { visit(rec, listDirectories, true); });
  } else {
    if (listDirectories)
      Search(p, s.ListDirectory + "*.*", kAttrDirectory,
             [&](const SearchRec& rec) { visit(rec, true, false); });
    Search(p, s.ListDirectory + s.ListMask, fileAttrs,
           [&](const SearchRec& rec) { visit(rec, false, true); });
  }

  const int keptDirectories = listDirectories ? Charge(p, s, directories, 0) : 0;
  const int keptFiles = Charge(p, s, files, keptDirectories);
  Assemble(s, directories, keptDirectories, files, keptFiles);
}

}  // namespace quillet
