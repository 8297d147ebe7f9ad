// The screen's colour roles, named once for the whole program: each role has
// the attribute it shows on a colour display and the one it shows on a
// monochrome display, side by side in one table. Beside it, the few texts
// whose monochrome wording differs from the colour one.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

struct Context;

enum class Role : uint8_t {
  Value,          // field values, the file name, notices, the heading's name
  FieldLabel,     // "File:", "Tab size:" and the other field names
  Frame,          // the main screen's frame and its dividers
  Key,            // a key named in a prompt ("Esc ", "<Enter> ", "F1 ")
  Figure,         // a figure among words (the survey's line numbers)
  Words,          // the words of a prompt or a result line
  Emphasis,       // a stressed word or message ("M ", "Cannot create work file.")
  Request,        // what the user is asked to do ("Press any key.")
  Question,       // the questions while printing ("Exit to DOS? (Y/N)")
  Blank,          // an empty cell of the main screen
  WarningBlank,   // the message area under a refused drive
  Alarm,          // printer trouble, blinking
  KeyLineKey,     // a key on the key line
  KeyLineWords,   // the key line's words
  ChaseBright,    // the title box's bright inner frame segments
  ChaseDim,       // the title box's dim inner frame segments
  PopUpFrame,     // the job table and the printer mode menu: frame and inside
  PopUpHeading,   // the mode menu's headings and answer prompt
  PopUpQuestion,  // the job table's question
  PopUpLabel,     // the job table's column names and numbers, the menu's answer
  PopUpNote,      // the mode menu's notes on the modes
  PopUpValue,     // a value in the job table
  PopUpBlank,     // an emptied line of the mode menu
  MaskFrame,      // the file mask pop-up
  MaskText,       // the mask being typed
  DriveWords,     // the drive question's words (monochrome keeps the blue)
  DriveKeys,      // the drive question's "A..F"
  Count,
};

// The attribute of a role on the display in use.
uint8_t Colour(const Context& ctx, Role role);
// The console colours (for text written at the cursor) of a role.
void SetConsoleColours(Context& ctx, Role role);
// A role's foreground and background, as the box operations take them.
int Foreground(uint8_t attr);
int Background(uint8_t attr);

enum class ModeText : uint8_t {
  PadTitle,
  PrinterNotOnPress,
  PrinterNotOnWhen,
  DriveMissing,
  DriveChoiceEnd,
  LongestLineEnd,
  Count,
};

// The text on the display in use.
std::string_view Text(const Context& ctx, ModeText text);

}  // namespace quillet
