// Reading a directory into the browser's entry list, the path operations used
// when the user walks into another directory, and the entry accessors.
#pragma once

#include <string>
#include <string_view>

#include "browser/browse_state.h"

namespace quillet {

class Platform;

int EntryCount(const BrowseState& s);
// The n-th entry, 1 <= n <= EntryCount.
const DirEntry& EntryAt(const BrowseState& s, int n);
// Name, then a point and the extension when there is one ("README.TXT", "..").
std::string EntryName(const DirEntry& e);
std::string EntryName(const BrowseState& s, int n);

// Path texts, all cut to 80 characters.
std::string AddBackslash(std::string_view path);
std::string StripBackslash(std::string_view path);
// "C:\A\B\" gives "C:\A\", "C:\A\" gives "C:\"; no backslash left gives "".
std::string ParentDirectory(std::string_view path);
// ListDirectory, the name and a backslash ("C:\A\" and "B" give "C:\A\B\").
std::string SubDirectory(const BrowseState& s, std::string_view name);

// Sets ListDirectory and ListMask from the caller's mask: a bare pattern,
// a path ending in a backslash, a drive and a pattern, or a path and a pattern.
void SplitMaskPath(Platform& p, BrowseState& s, std::string_view input);

// Drops the old list and reads ListDirectory: its directories first, then
// the files matching ListMask, showing "Reading files" at the given cell.
void ReadEntries(Platform& p, BrowseState& s, int statusColumn, int statusRow);

// Gives the list's memory back to the budget and empties it.
void DropEntries(Platform& p, BrowseState& s);

}  // namespace quillet
