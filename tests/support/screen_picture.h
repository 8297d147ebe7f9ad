// The whole screen as a picture a test compares at once: the 25 text rows,
// the attribute layer with one letter per colour role, the legend of the
// letters used, and the cursor. Pictures live in text files beside the tests;
// QUILLET_UPDATE_SCREENS=1 writes them afresh instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace quillet::test {

// Rows framed by '|', characters as their code page 437 glyphs in UTF-8
// (code 0 as U+2400, so that it is not taken for a space).
std::string ScreenPicture(const ScreenGrid& grid, const CursorState& cursor);
std::string ScreenPicture(const Platform& p);

// The frame the back end presented last: what the user is looking at.
std::string PresentedPicture(const HeadlessBackend& backend);

// The picture against the file (its lines, then a line feed each).
testing::AssertionResult MatchesPictureFile(const std::string& picture,
                                            const std::filesystem::path& file);

}  // namespace quillet::test
