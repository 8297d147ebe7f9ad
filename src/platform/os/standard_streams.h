// The program's standard streams as the host's descriptors, and whether
// standard error is a terminal (where a line written again in place can
// show a person how a run goes).
#pragma once

namespace quillet {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

bool StandardErrorIsTerminal();

}  // namespace quillet
