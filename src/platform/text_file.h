// Text files with the DOS conventions: a carriage return ends a line and a
// line feed right after it belongs to that line end; a line feed on its own
// also ends a line (the host rule); Ctrl-Z or the physical end ends the text.
// Reading and writing are buffered in large blocks. A file read as UTF-8 is
// turned into code page 437 as it is read, so every reader sees the text the
// printer prints.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/io_code.h"

namespace quillet {

class Platform;

// How a text input file's bytes are read: byte for byte in the PC character
// set, or decoded as UTF-8 and converted to it.
enum class TextEncoding : uint8_t { Cp437, Utf8 };

// A text input file: assigned a name (which it keeps while closed), opened
// for reading ("opening again starts from the beginning"), read line by line
// or character by character.
class TextInput {
 public:
  TextInput();
  ~TextInput();
  TextInput(TextInput&&) noexcept;
  TextInput& operator=(TextInput&&) noexcept;

  // A new name is read byte for byte until SetEncoding says otherwise.
  void Assign(std::string_view dosName);
  const std::string& Name() const;
  // How the file is read from the next Reset on.
  void SetEncoding(TextEncoding encoding);
  TextEncoding Encoding() const;
  // The choice of QUILLET_CHARSET's auto value for the open file: true when
  // it starts with the byte-order mark EF BB BF, or when the whole file is
  // valid UTF-8 and holds at least one byte above 127. Reads the file once
  // on its own; the read position and IoCode stay as they are.
  bool LooksLikeUtf8();
  // The same choice made from the open file's first block where it can be:
  // a byte-order mark or a byte above 127 there settles it (the latter by
  // reading the whole file, as LooksLikeUtf8); a first block of ASCII alone
  // reads the same either way and leaves the choice open (nullopt).
  std::optional<TextEncoding> EncodingFromFirstBlock();
  // From here on, the auto choice is made while the file is read (what was
  // read of it so far being ASCII, as EncodingFromFirstBlock found): byte
  // for byte as long as the blocks read hold only ASCII; at the first
  // block with a byte above 127 the rest of the file is looked at once, and
  // when it passes the file is converted from that block on (the ASCII
  // before it is the same text in both). Encoding() tells the choice once
  // made.
  void ChooseEncodingWhileReading();
  bool EncodingUndecided() const;
  // Makes a choice still open: the part of the file not read yet is looked
  // at. Returns Encoding(), which later Resets keep.
  TextEncoding SettleEncoding();
  // Opens (or reopens at the start) the assigned file. Returns the IoCode.
  [[nodiscard]] IoCodes Reset(Platform& p);
  bool IsOpen() const;
  void Close();

  // True at the physical end or at a Ctrl-Z.
  bool Eof();
  // True at a line end (or at the end of the text).
  bool Eoln();
  // One character of the current line; 26 (Ctrl-Z) at the end of the text.
  uint8_t ReadChar();
  // The next characters of the current line that are at hand (up to its
  // end or to the end of the block read), moved past; empty at a line end.
  // Valid until the next call on this file.
  std::string_view ReadLinePiece();
  // The rest of the block read, up to the end of the text (a Ctrl-Z),
  // moved past; empty only at the end of the text. Line ends are part of
  // it: a reader of pieces finds the lines itself (platform/line_scan.h).
  // Valid until the next call on this file.
  std::string_view ReadPiece();
  // Moves past the current line's end.
  void ReadLn();
  // The rest of the current line, at most maxLength characters, into line;
  // the rest of a longer line is skipped; then moves past the line end.
  void ReadLine(std::string& line, size_t maxLength);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A text output file, made new by name: a name that already reaches
// anything (a file, a link, another run's work file) is left alone and the
// create fails with IoCodes::AccessDenied. Each write returns its IoCode (101 when
// the disk is full).
class TextOutput {
 public:
  TextOutput();
  ~TextOutput();
  [[nodiscard]] IoCodes Create(Platform& p, std::string_view dosName);
  bool IsOpen() const;
  // The file the last Create made, as Close left it.
  FileId Id() const;
  [[nodiscard]] IoCodes Write(std::string_view text);
  [[nodiscard]] IoCodes WriteChar(uint8_t c);
  [[nodiscard]] IoCodes WriteLineEnd();  // CR LF
  [[nodiscard]] IoCodes Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Files that must not outlive the program (the work file): Terminate and
// the signal handlers erase what is registered.
void RegisterTemporaryFile(Platform& p, std::string_view dosName);
void UnregisterTemporaryFile(Platform& p, std::string_view dosName);

}  // namespace quillet
