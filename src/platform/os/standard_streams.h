// The program's standard streams as the host's descriptors, and whether
// standard error is a terminal (where a line written again in place can
// show a person how a run goes) or standard output is (where a file's
// bytes are no text for a person).
#pragma once

namespace quillet {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

}  // namespace quillet
