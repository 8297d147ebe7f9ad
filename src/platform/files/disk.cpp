// Drives, directories and files as DOS services on the host file system:
// the one mapping of DOS paths onto host paths, the directory search with
// DOS attributes and 8.3 names, the drives' current directories and free
// space, file size and erase, and host errors as IoCodes.
#include "platform/files/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/files/host_paths.h"
#include "platform/os/host_io.h"
#include "platform/os/setting_text.h"
#include "platform/platform.h"
#include "platform/platform_state.h"

namespace quillet {

namespace {

std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The names of a DOS path in the case they were given (ParseDosPath
// upper-cases them; a new file keeps the case it was named with).
std::vector<std::string> SplitNames(std::string_view path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Finds a DOS name in a host directory: by its 8.3 name or alias first,
// then by the host name itself, then by the host name without regard to
// case. Returns the index, or -1.
int LookUp(const std::vector<std::string>& hostNames, const std::vector<std::string>& dosNames,
           std::string_view wanted) {
  std::string upper = Upper(wanted);
  for (size_t i = 0; i < dosNames.size(); ++i)
    if (dosNames[i] == upper) return static_cast<int>(i);
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (hostNames[i] == wanted) return static_cast<int>(i);
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (SameIgnoringCase(hostNames[i], wanted)) return static_cast<int>(i);
  return -1;
}

char DriveLetter(int drive) {
  return static_cast<char>('A' + drive - 1);
}

int ActualDrive(const Platform& p, int drive) {
  return drive == 0 ? State(p).disk.currentDrive : drive;
}

uint32_t Stamp(time_t mtime) {
  struct tm local;
  if (localtime_r(&mtime, &local) == nullptr) return PackTime(DateTime{});
  DateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
  if (t.year < 1980) t = DateTime{};
  if (t.year > 2107) t = DateTime{2107, 12, 31, 23, 59, 58};
  return PackTime(t);
}

}  // namespace

// One listing of a directory, sorted by DOS name, that a search walks.
// The names are looked up relative to the directory's descriptor, so that
// each entry costs one short lookup, not a walk of its whole path. All the
// names sit in one block of text, each ended by a NUL: the host name, then
// the DOS name when it is not the host name itself.
struct SearchRec::Listing {
  struct Entry {
    size_t host;  // in text: the name in the listed directory
    size_t dos;   // in text: the 8.3 name
    uint8_t hostLength;
    uint8_t dosLength;
    bool hidden;  // a host name starting with a point (not "." or "..")
  };
  std::string text;
  std::vector<Entry> entries;
  int dirFd = -1;
  bool readOnlyDisk = false;  // the directory is on a file system mounted read-only
  uid_t user = 0;             // the real user, as access() checks it

  Listing() = default;
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  ~Listing() {
    if (dirFd >= 0) close(dirFd);
  }
  std::string_view HostName(const Entry& e) const { return {text.data() + e.host, e.hostLength}; }
  std::string_view DosName(const Entry& e) const { return {text.data() + e.dos, e.dosLength}; }
  const char* HostPath(const Entry& e) const { return text.data() + e.host; }
  // Adds a name to the text; returns where it starts.
  size_t Add(std::string_view name) {
    const size_t at = text.size();
    text.append(name);
    text.push_back('\0');
    return at;
  }
};

bool SortedHostNames(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  while (struct dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

std::string DosNameIn(const std::string& hostDir, const std::string& hostName) {
  std::vector<std::string> names;
  if (SortedHostNames(hostDir, names)) {
    std::vector<std::string> dos = DosNamesFor(names);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == hostName) return dos[i];
  }
  return DosNamesFor({hostName}).front();
}

std::string CanonicalHostPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out = real;
  free(real);
  return out;
}

namespace {

// The length of root when it holds dir (dir itself or below it), else -1.
int Holds(const std::string& root, const std::string& dir) {
  if (root.empty()) return -1;
  if (root == "/") return 1;
  if (dir == root) return static_cast<int>(root.size());
  if (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/')
    return static_cast<int>(root.size());
  return -1;
}

}  // namespace

DosPlace DosPlaceOf(const DriveMap& drives, const std::string& canonicalDir) {
  DosPlace place;
  int best = -1, bestLength = -1;
  std::string bestRoot;
  for (int d = 1; d <= 6; ++d) {
    if (!drives.roots[d]) continue;
    std::string root = CanonicalHostPath(*drives.roots[d]);
    int length = Holds(root, canonicalDir);
    if (length > bestLength) {
      best = d;
      bestLength = length;
      bestRoot = root;
    }
  }
  if (best < 0) return place;
  place.drive = best;
  place.found = true;
  std::string dos;
  std::string hostDir = bestRoot;
  size_t start = bestRoot == "/" ? 1 : bestRoot.size() + 1;
  while (start < canonicalDir.size()) {
    size_t end = canonicalDir.find('/', start);
    if (end == std::string::npos) end = canonicalDir.size();
    std::string name = canonicalDir.substr(start, end - start);
    if (!name.empty()) {
      dos.push_back('\\');
      dos.append(DosNameIn(hostDir, name));
      if (hostDir != "/") hostDir.push_back('/');
      hostDir.append(name);
    }
    start = end + 1;
  }
  if (!dos.empty()) place.directory = dos;
  return place;
}

bool HostNameExists(const std::string& hostPath) {
  struct stat st;
  return !hostPath.empty() && lstat(hostPath.c_str(), &st) == 0;
}

IoCodes DosNameOfHostFile(const DriveMap& drives, const std::string& hostPath,
                          std::string& dosName) {
  const size_t slash = hostPath.rfind('/');
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : hostPath.substr(0, slash);
  if (name.empty() || name == "." || name == "..") return IoCodes::PathNotFound;
  const std::string canonicalDir = CanonicalHostPath(dir);
  if (canonicalDir.empty()) return IoCodes::PathNotFound;
  const DosPlace place = DosPlaceOf(drives, canonicalDir);
  if (!place.found) return IoCodes::PathNotFound;
  dosName = std::string(1, DriveLetter(place.drive)) + ":" + place.directory;
  if (place.directory != "\\") dosName.push_back('\\');
  dosName += DosNameIn(canonicalDir, name);
  return IoCodes::Ok;
}

IoCodes DosNameOfHostFile(const Platform& p, const std::string& hostPath, std::string& dosName) {
  return DosNameOfHostFile(State(p).disk.drives, hostPath, dosName);
}

bool CheckDriveRoots(const DriveMap& map, std::string& error) {
  for (int d = 1; d <= 6; ++d) {
    if (!map.roots[d]) continue;
    struct stat st;
    if (stat(map.roots[d]->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    const std::string item = std::string(1, static_cast<char>('A' + d - 1)) + "=" + *map.roots[d];
    error = "QUILLET_DRIVES: bad item " + QuotedSetting(item) + " (not a directory)";
    return false;
  }
  return true;
}

IoCodes DriveRoot(const Platform& p, int drive, std::string& root) {
  if (drive < 1 || drive > 6 || !State(p).disk.drives.roots[drive]) return IoCodes::PathNotFound;
  root = *State(p).disk.drives.roots[drive];
  if (!IsDirectory(root) || access(root.c_str(), R_OK | X_OK) != 0) return IoCodes::DriveNotReady;
  return IoCodes::Ok;
}

HostPath MapDosPath(const Platform& p, std::string_view dosPath, std::string_view lastHostName) {
  HostPath out;
  int drive = 0;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    drive = ParseDosPath(dosPath.substr(0, 2)).drive;
    dosPath.remove_prefix(2);
  }
  out.drive = ActualDrive(p, drive);
  std::string root;
  out.code = DriveRoot(p, out.drive, root);
  if (out.code != IoCodes::Ok) return out;

  std::vector<std::string> wanted;
  bool absolute = !dosPath.empty() && (dosPath[0] == '\\' || dosPath[0] == '/');
  if (!absolute && out.drive == State(p).disk.currentDrive)
    wanted = SplitNames(State(p).disk.currentDirectory);
  for (auto& name : SplitNames(dosPath)) wanted.push_back(std::move(name));

  std::vector<std::string> names;
  std::vector<std::string> components;
  for (auto& name : wanted) {
    if (name == ".") continue;
    if (name == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(std::move(name));
  }

  out.host = root;
  for (size_t i = 0; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    const std::string& name = components[i];
    int found = -1;
    std::vector<std::string> dos;
    struct stat st;
    if (last && !lastHostName.empty()) {
      // The name the listing had: the directory may hold more names by now,
      // and an alias counted again could fall to another of them.
      if (lstat(Join(out.host, lastHostName).c_str(), &st) == 0) {
        names = {std::string(lastHostName)};
        dos = {name};
        found = 0;
      }
    } else if (SortedHostNames(out.host, names)) {
      dos = DosNamesFor(names);
      found = LookUp(names, dos, name);
    } else {
      // A directory that may be searched but not listed: only its exact
      // host names can be reached.
      if (lstat(Join(out.host, name).c_str(), &st) == 0) {
        names = {name};
        dos = {Upper(name)};
        found = 0;
      }
    }
    if (found < 0) {
      if (!last) {
        out.code = IoCodes::PathNotFound;
        return out;
      }
      out.code = IoCodes::FileNotFound;
      out.host = Join(out.host, name);
      out.dosNames.push_back(Upper(name));
      return out;
    }
    out.host = Join(out.host, names[found]);
    out.dosNames.push_back(dos[found]);
    if (!last && !IsDirectory(out.host)) {
      out.code = IoCodes::PathNotFound;
      return out;
    }
  }
  return out;
}

DateTime UnpackTime(uint32_t packed) {
  DateTime t;
  uint32_t date = packed >> 16;
  t.year = 1980 + static_cast<int>(date >> 9);
  t.month = static_cast<int>((date >> 5) & 0x0F);
  t.day = static_cast<int>(date & 0x1F);
  t.hour = static_cast<int>((packed >> 11) & 0x1F);
  t.min = static_cast<int>((packed >> 5) & 0x3F);
  t.sec = static_cast<int>(packed & 0x1F) * 2;
  return t;
}

uint32_t PackTime(const DateTime& t) {
  uint32_t date = (static_cast<uint32_t>(t.year - 1980) & 0x7F) << 9 |
                  (static_cast<uint32_t>(t.month) & 0x0F) << 5 |
                  (static_cast<uint32_t>(t.day) & 0x1F);
  uint32_t time = (static_cast<uint32_t>(t.hour) & 0x1F) << 11 |
                  (static_cast<uint32_t>(t.min) & 0x3F) << 5 |
                  (static_cast<uint32_t>(t.sec / 2) & 0x1F);
  return date << 16 | time;
}

namespace {

// Whether the user may write a regular file, as access() says, without its
// system call where the mode bits settle it: a file without any write bit is
// meant to be left alone even by root, who may write anything else on a disk
// that is not read-only; an owner's own write bit cannot be taken away by an
// access list. Everything else (groups, other users, access lists) asks the
// system. An immutable file shows as writable to its owner and root.
bool Writable(const struct stat& st, int dirFd, const char* name, bool readOnlyDisk, uid_t user) {
  if ((st.st_mode & 0222) == 0 || readOnlyDisk) return false;
  if (user == 0) return true;
  if (st.st_uid == user) return (st.st_mode & S_IWUSR) != 0;
  return faccessat(dirFd, name, W_OK, 0) == 0;
}

}  // namespace

// Reads a directory into a listing: its entries (after "." and ".." for
// any directory but a drive's root) in the order of their DOS names, with
// the aliases made in the order of the host names. False with errno set
// when the directory cannot be opened.
bool ReadListing(const std::string& hostDir, bool withDots, SearchRec::Listing& listing) {
  listing.dirFd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing.dirFd < 0) return false;
  // The stream reads through a descriptor of its own: the listing's stays
  // open for the lookups.
  const int readFd = dup(listing.dirFd);
  DIR* d = readFd < 0 ? nullptr : fdopendir(readFd);
  if (d == nullptr) {
    const int err = errno;
    if (readFd >= 0) close(readFd);
    errno = err;
    return false;
  }
  using Entry = SearchRec::Listing::Entry;
  std::vector<Entry>& entries = listing.entries;
  if (withDots) {
    entries.push_back({listing.Add("."), 0, 1, 1, false});
    entries.push_back({listing.Add(".."), 0, 2, 2, false});
  }
  const size_t first = entries.size();
  while (struct dirent* e = readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    const auto length = static_cast<uint8_t>(std::min<size_t>(name.size(), UINT8_MAX));
    entries.push_back({listing.Add(name.substr(0, length)), 0, length, 0, name.front() == '.'});
  }
  closedir(d);
  const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(first);
  std::sort(begin, entries.end(), [&listing](const Entry& a, const Entry& b) {
    return listing.HostName(a) < listing.HostName(b);
  });

  std::vector<DosAlias> aliases;
  {
    std::vector<std::string_view> hostNames;
    hostNames.reserve(entries.size() - first);
    for (auto it = begin; it != entries.end(); ++it) hostNames.push_back(listing.HostName(*it));
    aliases = DosAliasesFor(hostNames);
  }
  // The text grows from here on: no view into it is kept.
  size_t nextAlias = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (i < first) {
      e.dos = e.host;
      continue;
    }
    if (nextAlias < aliases.size() && aliases[nextAlias].index == i - first) {
      const std::string& alias = aliases[nextAlias++].name;
      e.dos = listing.Add(alias);
      e.dosLength = static_cast<uint8_t>(alias.size());
      continue;
    }
    const std::string upper = Upper(listing.HostName(e));
    e.dosLength = e.hostLength;
    e.dos = upper == listing.HostName(e) ? e.host : listing.Add(upper);
  }
  auto byDosName = [&listing](const Entry& a, const Entry& b) {
    return listing.DosName(a) < listing.DosName(b);
  };
  // Names already in DOS form come sorted as they are.
  if (!std::is_sorted(begin, entries.end(), byDosName)) std::sort(begin, entries.end(), byDosName);
  return true;
}

IoCodes FindFirst(Platform& p, std::string_view pathMask, uint8_t attrs, SearchRec& rec) {
  rec.listing.reset();
  rec.next = 0;
  size_t cut = pathMask.find_last_of("\\/:");
  std::string_view dirPart = cut == std::string_view::npos ? "" : pathMask.substr(0, cut + 1);
  rec.mask = std::string(cut == std::string_view::npos ? pathMask : pathMask.substr(cut + 1));
  rec.wanted = attrs;

  HostPath dir = MapDosPath(p, dirPart);
  if (dir.code == IoCodes::FileNotFound || (dir.code == IoCodes::Ok && !IsDirectory(dir.host)))
    dir.code = IoCodes::PathNotFound;
  if (dir.code != IoCodes::Ok) return State(p).ioCode = dir.code;

  auto listing = std::make_shared<SearchRec::Listing>();
  if (!ReadListing(dir.host, !dir.dosNames.empty(), *listing))
    return State(p).ioCode = IoCodeFromErrno(errno, HostOp::Read);
  struct statvfs vfs;
  listing->readOnlyDisk = fstatvfs(listing->dirFd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
  listing->user = getuid();
  rec.listing = std::move(listing);
  return FindNext(p, rec);
}

size_t EntriesLeft(const SearchRec& rec) {
  return rec.listing ? rec.listing->entries.size() - rec.next : 0;
}

IoCodes FindNext(Platform& p, SearchRec& rec) {
  if (!rec.listing) return State(p).ioCode = IoCodes::NoMoreFiles;
  const auto& entries = rec.listing->entries;
  const int dirFd = rec.listing->dirFd;
  while (rec.next < entries.size()) {
    const auto& e = entries[rec.next++];
    const std::string_view dosName = rec.listing->DosName(e);
    if (!MatchesDosMask(dosName, rec.mask)) continue;
    struct stat st;
    uint8_t attr;
    int64_t size = 0;
    const char* name = rec.listing->HostPath(e);
    if (fstatat(dirFd, name, &st, 0) == 0) {
      if (S_ISDIR(st.st_mode)) {
        attr = kAttrDirectory;
      } else if (S_ISREG(st.st_mode)) {
        attr = kAttrArchive;
        if (!Writable(st, dirFd, name, rec.listing->readOnlyDisk, rec.listing->user))
          attr |= kAttrReadOnly;
        size = st.st_size;
      } else {
        attr = kAttrSystem;
      }
    } else if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      attr = kAttrSystem;  // a link to nothing
    } else {
      continue;  // gone since the listing was made
    }
    if (e.hidden) attr |= kAttrHidden;
    uint8_t special = attr & (kAttrHidden | kAttrSystem | kAttrDirectory);
    if ((special & ~rec.wanted) != 0) continue;
    rec.name = dosName;
    rec.hostName = rec.listing->HostName(e);
    rec.attr = attr;
    rec.size = size;
    rec.time = Stamp(st.st_mtime);
    return State(p).ioCode = IoCodes::Ok;
  }
  return State(p).ioCode = IoCodes::NoMoreFiles;
}

int CurrentDrive(const Platform& p) {
  return State(p).disk.currentDrive;
}

IoCodes CurrentDirectory(Platform& p, int drive, std::string& out) {
  int d = ActualDrive(p, drive);
  std::string root;
  IoCodes code = DriveRoot(p, d, root);
  if (code != IoCodes::Ok) return State(p).ioCode = code;
  out = std::string(1, DriveLetter(d)) + ":";
  out += d == State(p).disk.currentDrive ? State(p).disk.currentDirectory : "\\";
  return State(p).ioCode = IoCodes::Ok;
}

int64_t FreeSpace(Platform& p, int drive) {
  int d = ActualDrive(p, drive);
  std::string root;
  IoCodes code = DriveRoot(p, d, root);
  State(p).ioCode = code;
  if (code != IoCodes::Ok) return -1;
  if (State(p).disk.freeOverride[d] >= 0) return State(p).disk.freeOverride[d];
  struct statvfs vfs;
  if (statvfs(root.c_str(), &vfs) != 0) {
    State(p).ioCode = IoCodes::DriveNotReady;
    return -1;
  }
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

void SetFreeSpaceOverride(Platform& p, int drive, int64_t bytes) {
  int d = ActualDrive(p, drive);
  if (d >= 1 && d <= 6) State(p).disk.freeOverride[d] = bytes < 0 ? -1 : bytes;
}

IoCodes FileSize(Platform& p, std::string_view dosName, int64_t& size) {
  HostPath path = MapDosPath(p, dosName);
  if (path.code != IoCodes::Ok) return State(p).ioCode = path.code;
  struct stat st;
  if (stat(path.host.c_str(), &st) != 0)
    return State(p).ioCode = IoCodeFromErrno(errno, HostOp::Open);
  if (S_ISDIR(st.st_mode)) return State(p).ioCode = IoCodes::AccessDenied;
  size = st.st_size;
  return State(p).ioCode = IoCodes::Ok;
}

IoCodes EraseFile(Platform& p, std::string_view dosName) {
  HostPath path = MapDosPath(p, dosName);
  if (path.code != IoCodes::Ok) return State(p).ioCode = path.code;
  if (IsDirectory(path.host)) return State(p).ioCode = IoCodes::AccessDenied;
  if (unlink(path.host.c_str()) != 0)
    return State(p).ioCode = IoCodeFromErrno(errno, HostOp::Write);
  return State(p).ioCode = IoCodes::Ok;
}

FileId FileIdOf(const struct stat& st) {
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, true};
}

IoCodes EraseOwnFile(Platform& p, std::string_view dosName, const FileId& id) {
  HostPath path = MapDosPath(p, dosName);
  if (path.code != IoCodes::Ok) return State(p).ioCode = path.code;
  return State(p).ioCode = EraseOwnHostFile(path.host, id);
}

IoCodes EraseOwnHostFile(const std::string& hostPath, const FileId& id) {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0) return IoCodeFromErrno(errno, HostOp::Open);
  if (!id.known || !(FileIdOf(st) == id)) return IoCodes::AccessDenied;
  if (unlink(hostPath.c_str()) != 0) return IoCodeFromErrno(errno, HostOp::Write);
  return IoCodes::Ok;
}

int64_t HostFreeSpace(const std::string& hostDir) {
  struct statvfs vfs;
  if (statvfs(hostDir.c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

IoCodes ResolveDosPath(Platform& p, std::string_view dosName, std::string& hostPath) {
  HostPath path = MapDosPath(p, dosName);
  if (path.code != IoCodes::Ok && path.code != IoCodes::FileNotFound)
    return State(p).ioCode = path.code;
  hostPath = path.host;
  return State(p).ioCode = IoCodes::Ok;
}

IoCodes IoCode(const Platform& p) {
  return State(p).ioCode;
}

}  // namespace quillet
