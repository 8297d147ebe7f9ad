// The program's name and version, shown on the title and the main screen.
#pragma once

namespace quillet {

inline constexpr const char* kProgramName = "Quillet!";
inline constexpr const char* kProgramVersion = "1.0";

}  // namespace quillet
