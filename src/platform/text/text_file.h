// The text room: text as the program reads and writes it. Text files with
// the DOS line ends (text_file), the read-ahead under them (read_ahead), the
// scans that find line ends and tabs (line_scan, byte_scan), and the code
// pages: code page 437 (cp437), UTF-8 turned into it (utf8), and the other
// character sets, read through iconv into UTF-8 (charset).
//
// Text files with the DOS conventions: a carriage return ends a line and a
// line feed right after it belongs to that line end; a line feed on its own
// also ends a line (the host rule); Ctrl-Z or the physical end ends the text.
// Reading and writing are buffered in large blocks. A file read as UTF-8, or
// in a named character set, is turned into code page 437 as it is read, so
// every reader sees the text the printer prints.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/disk.h"
#include "platform/os/io_code.h"

namespace quillet {

class Platform;
class PrinterChannel;

// How a text input file's bytes are read: byte for byte in the PC character
// set, or decoded (as UTF-8, or from a character set iconv knows by its
// name) and converted to it.
struct TextEncoding {
  enum Kind : uint8_t { Cp437, Utf8, Named };
  TextEncoding(Kind k = Cp437) : kind(k) {}  // NOLINT: a kind stands for its encoding
  static TextEncoding Charset(std::string charset) {
    TextEncoding e(Named);
    e.name = std::move(charset);
    return e;
  }
  Kind kind;
  std::string name;  // Named: the character set
  // The same reading: the kind and, for a named set, the name (so a named
  // encoding is told by its kind, never by == TextEncoding::Named).
  bool operator==(const TextEncoding&) const = default;
};

// The file a chosen name reached when it was first opened: its host path,
// device and inode. A name is worked out from the directory as it is at
// the time (an alias counts the names there), so a file made after the pick
// could take the chosen file's alias; held, the file is opened again by its
// host path, and only while that still reaches the very same file.
struct HeldFile {
  std::string hostPath;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = false;
};

// The file a host path reaches now, held (known false when nothing regular
// is there): what a program that prints a host file gives TextInput::Hold.
HeldFile HoldHostFile(const std::string& hostPath);

// True when the DOS name reaches the held file (also through a hard or a
// symbolic link); false for a file not known.
bool ReachesFile(Platform& p, std::string_view dosName, const HeldFile& file);
// The same for a host path.
bool HostReachesFile(const std::string& hostPath, const HeldFile& file);

// How the reading of an open file ended: at its end (or at a Ctrl-Z), at a
// read that failed, or short of the size the file had when it was opened
// (it shrank while it was read).
enum class TextEnding : uint8_t { Whole, ReadFailed, Shrank };

// A text input file: assigned a name (which it keeps while closed), opened
// for reading ("opening again starts from the beginning"), read line by line
// or character by character.
class TextInput {
 public:
  TextInput();
  ~TextInput();
  TextInput(TextInput&&) noexcept;
  TextInput& operator=(TextInput&&) noexcept;

  // A new name is read byte for byte until SetEncoding says otherwise. The
  // first Reset that opens it holds the file it reached (Held). hostName:
  // the host name a directory listing showed for the name's last part (an
  // alias's long name), which the opening looks for instead of the alias.
  void Assign(std::string_view dosName, std::string_view hostName = {});
  const std::string& Name() const;
  // The file the name reached at its first opening (known false before).
  const HeldFile& Held() const;
  // The assigned name stands for this file, held when it was chosen: every
  // Reset opens that file, and fails (FileNotFound) when it is gone or
  // another file stands at its path.
  void Hold(const HeldFile& file);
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
  // The open file's first line as UTF-8, decoded from the named character
  // set on its own (the read position stays): up to its line end, at most
  // maxBytes of it; ended is true when the line ends within them.
  std::string FirstLineDecoded(const std::string& charset, size_t maxBytes, bool& ended);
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
  // Only a regular file is opened (anything else is AccessDenied), and
  // without waiting: a FIFO or a device never holds the program.
  [[nodiscard]] IoCodes Reset(Platform& p);
  // The same for a held file, by its host path alone (no drive is looked
  // at): a program or a test that prints a host file without the DOS
  // services. A file the printer captures into is refused as by Reset.
  [[nodiscard]] IoCodes ResetHeld(const PrinterChannel* printer);
  bool IsOpen() const;
  void Close();
  // The size the open file had when it was opened.
  int64_t SizeAtOpen() const;
  // Why the text ended: once Eof is true, whether the whole file was read.
  TextEnding Ending() const;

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
  // it: a reader of pieces finds the lines itself (platform/text/line_scan.h).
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
  IoCodes Open(const std::string& host, const PrinterChannel* printer);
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
  // The same at a host path, for a program with no drives.
  [[nodiscard]] IoCodes CreateHost(const std::string& hostPath);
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

// Tests: every read of a text input file at or past byte fromByte fails as
// a failing disk's does (EIO); -1 takes that back. Files opened from then on
// see it.
void SetReadFault(Platform& p, int64_t fromByte);

// Files that must not outlive the program (the work file): Terminate and
// the signal handlers erase what is registered.
void RegisterTemporaryFile(Platform& p, std::string_view dosName);
void UnregisterTemporaryFile(Platform& p, std::string_view dosName);

}  // namespace quillet
