// DOS names, masks and aliases over any host names: the input is a list of
// names (one per line); the first is also taken as a DOS path and a mask.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/files/dos_names.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names;
  std::set<std::string> distinct;
  size_t start = 0;
  while (start <= input.size() && names.size() < 64) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string name = input.substr(start, end - start);
    if (!name.empty() && distinct.insert(name).second) names.push_back(name);
    start = end + 1;
  }
  const std::vector<std::string> dos = DosNamesFor(names);
  if (dos.size() != names.size()) __builtin_trap();
  for (size_t i = 0; i < dos.size(); ++i) {
    if (dos[i].size() > 12) __builtin_trap();  // 8.3 at most
    IsValidDosName(names[i]);
    MatchesDosMask(dos[i], "*.*");
    if (!names.empty()) MatchesDosMask(dos[i], names[0]);
  }
  const std::string first = names.empty() ? input : names[0];
  DosPath path = ParseDosPath(first);
  for (const auto& n : path.names)
    if (n.empty()) __builtin_trap();
  MatchesDosMask(first, first);
  return 0;
}
