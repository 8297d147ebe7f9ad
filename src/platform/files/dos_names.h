// DOS names on a host file system: the drive map, DOS path parsing, 8.3
// names and aliases. Pure functions; nothing here touches the disk.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Drives A..F (numbers 1..6) mapped to host directories.
struct DriveMap {
  std::array<std::optional<std::string>, 7> roots;  // index 1..6; 0 unused
};

// Parses QUILLET_DRIVES ("A=/media/floppy;D=/mnt/usb"). C: is "/" unless
// mapped. False with a message naming the bad item.
bool ParseDriveMap(std::string_view text, DriveMap& out, std::string& error);

// A DOS path taken apart: drive 0 when none was given.
struct DosPath {
  int drive = 0;
  bool absolute = false;           // starts with a backslash after the drive
  std::vector<std::string> names;  // upper case
};
DosPath ParseDosPath(std::string_view path);

// True when the host name is already a valid DOS name (at most 8 characters,
// at most one point followed by at most 3, only characters DOS allows).
bool IsValidDosName(std::string_view hostName);

// The DOS names of all host names of one directory, in the same order: a
// valid name in upper case unless another name equals it without regard to
// case, otherwise an alias "BASE~N.EXT" counted in the order of the names.
std::vector<std::string> DosNamesFor(const std::vector<std::string>& hostNames);

// The same names, given as the aliases alone: every host name not listed
// here has its own name in upper case as its DOS name.
struct DosAlias {
  size_t index;      // in hostNames
  std::string name;  // "BASE~N.EXT"
};
std::vector<DosAlias> DosAliasesFor(std::span<const std::string_view> hostNames);

// DOS wildcard match of an 8.3 name against a mask ("*.*", "*.", "*.T*", "?").
bool MatchesDosMask(std::string_view dosName, std::string_view mask);

}  // namespace quillet
