#include "core/colours.h"

#include <cstddef>

#include "core/context.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"

namespace quillet {

namespace {

struct RoleAttrs {
  Role name;
  uint8_t colour, mono;
};

// Colour: white, yellow and light green on blue for the dialogue, black,
// yellow and white on green for the pop-ups. Monochrome: white and grey on
// black.
constexpr RoleAttrs kRoles[] = {
    {Role::Value, 0x1E, 0x0F},          // yellow on blue; bright white
    {Role::FieldLabel, 0x1F, 0x0F},     // white on blue; bright white
    {Role::Frame, 0x1F, 0x0F},          // white on blue; bright white
    {Role::Key, 0x1F, 0x0F},            // white on blue; bright white
    {Role::Figure, 0x1F, 0x0F},         // white on blue; bright white
    {Role::Words, 0x1A, 0x07},          // light green on blue; grey
    {Role::Emphasis, 0x1A, 0x0F},       // light green on blue; bright white
    {Role::Request, 0x1E, 0x07},        // yellow on blue; grey
    {Role::Question, 0x1F, 0x0F},       // white on blue; bright white
    {Role::Blank, 0x11, 0x00},          // blue on blue; black
    {Role::WarningBlank, 0x14, 0x00},   // red on blue; black
    {Role::Alarm, 0x9E, 0x8F},          // blinking yellow on blue; blinking white
    {Role::KeyLineKey, 0x74, 0x70},     // red on grey; black on grey
    {Role::KeyLineWords, 0x70, 0x70},   // black on grey
    {Role::ChaseBright, 0x1E, 0x0F},    // yellow on blue; bright white
    {Role::ChaseDim, 0x16, 0x00},       // brown on blue; black
    {Role::PopUpFrame, 0x2F, 0x0F},     // white on green; bright white
    {Role::PopUpHeading, 0x2E, 0x0F},   // yellow on green; bright white
    {Role::PopUpQuestion, 0x2E, 0x07},  // yellow on green; grey
    {Role::PopUpLabel, 0x20, 0x0F},     // black on green; bright white
    {Role::PopUpNote, 0x20, 0x07},      // black on green; grey
    {Role::PopUpValue, 0x2F, 0x07},     // white on green; grey
    {Role::PopUpBlank, 0x2F, 0x00},     // white on green; black
    {Role::MaskFrame, 0x70, 0x70},      // black on grey
    {Role::MaskText, 0x4F, 0x0F},       // white on red; bright white
    {Role::DriveWords, 0x1E, 0x17},     // yellow on blue; grey on blue
    {Role::DriveKeys, 0x1A, 0x1F},      // light green on blue; white on blue
};

struct TextPair {
  ModeText name;
  std::string_view colour, mono;
};

// The monochrome wording differs from the colour one on purpose: the
// monochrome screens have always read this way, full stops and all.
constexpr TextPair kTexts[] = {
    {ModeText::PadTitle, "Left margin pad", "Left margin pad."},
    {ModeText::PrinterNotOnPress, " Press Enter", " Press Enter "},
    {ModeText::PrinterNotOnWhen, "when ready or Esc to quit", "when ready or Esc to abort"},
    {ModeText::DriveMissing, "Drive does not exist.  Press any key.",
     "Drive does not exist.  Press any key"},
    {ModeText::DriveChoiceEnd, "to select new drive for temporary file,",
     "to select new drive for temporary file."},
    {ModeText::LongestLineEnd, " characters.", " characters"},
};

// Both tables hold every name once, in the order of its enum.
template <typename Table, typename Name>
constexpr bool InEnumOrder(const Table& table, Name count) {
  size_t n = 0;
  for (const auto& row : table) {
    if (static_cast<size_t>(row.name) != n) return false;
    ++n;
  }
  return n == static_cast<size_t>(count);
}
static_assert(InEnumOrder(kRoles, Role::Count));
static_assert(InEnumOrder(kTexts, ModeText::Count));

}  // namespace

uint8_t Colour(const Context& ctx, Role role) {
  const RoleAttrs& r = kRoles[static_cast<size_t>(role)];
  return ctx.ColorDisplay ? r.colour : r.mono;
}

void SetConsoleColours(Context& ctx, Role role) {
  const uint8_t attr = Colour(ctx, role);
  SetTextColor(ctx.dos, (attr & 0x0F) | (attr & 0x80 ? 16 : 0));
  SetTextBackground(ctx.dos, Background(attr));
}

int Foreground(uint8_t attr) {
  return attr & 0x0F;
}

int Background(uint8_t attr) {
  return (attr >> 4) & 0x07;
}

std::string_view Text(const Context& ctx, ModeText text) {
  const TextPair& t = kTexts[static_cast<size_t>(text)];
  return ctx.ColorDisplay ? t.colour : t.mono;
}

}  // namespace quillet
