// The terminal's bytes as the keyboard and mouse events of the DOS services:
// key sequences from a table (the terminal type's own and the common xterm
// ones), Esc followed at once by a character as the extended key of its Alt
// chord, mouse reports (SGR and the older X10 form) as pointer moves, clicks
// with their cell and wheel notches, typed UTF-8 as code page 437, and a
// bracketed paste (between Esc [ 200 ~ and Esc [ 201 ~) dropped whole. Nothing
// here reads the terminal: the back end feeds the bytes and says when the
// Esc delay has passed without one, so that a cut-off or malformed sequence
// is settled then and never holds the keys.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/console/backend.h"

namespace quillet {

struct KeySequence {
  std::string bytes;  // begins with Esc
  RawEvent event;
};

// The sequences xterm-like terminals send, whatever the terminal type says.
std::vector<KeySequence> CommonKeySequences();

// The DOS scan code of the Alt chord of an ASCII key, or -1 when it has none.
int AltScan(uint8_t key);

class KeyDecoder {
 public:
  // utf8: typed characters come as UTF-8, else one byte each (Latin-1).
  KeyDecoder(std::vector<KeySequence> sequences, bool utf8);

  // One byte from the terminal; complete events are appended to out.
  void Feed(uint8_t byte, std::deque<RawEvent>& out);
  // The Esc delay has passed without a byte: what is held is settled (a
  // lone Esc is Esc, a cut-off sequence is dropped).
  void Timeout(std::deque<RawEvent>& out);
  // Bytes are held that wait for more, or a paste is being dropped.
  bool Holding() const { return !held_.empty() || pasting_; }
  // Inside a bracketed paste: everything up to its end is dropped. A paste
  // whose end never comes is over when Timeout is called.
  bool Pasting() const { return pasting_; }
  size_t HeldBytes() const { return held_.size(); }
  // The pointer's place is not known (mouse reporting was switched on).
  void ForgetPointer() { pointerKnown_ = false; }

  static constexpr size_t kLongestSequence = 32;

 private:
  void Plain(uint8_t byte, std::deque<RawEvent>& out);
  void Escaped(uint8_t byte, std::deque<RawEvent>& out);
  bool SgrMouse(std::deque<RawEvent>& out);
  void X10Mouse(std::deque<RawEvent>& out);
  void Mouse(int button, int col, int row, bool release, std::deque<RawEvent>& out);
  void Utf8(uint8_t byte, std::deque<RawEvent>& out);
  // A held Esc sequence is cut short by byte: it is dropped, the byte taken afresh.
  void Restart(uint8_t byte, std::deque<RawEvent>& out);
  void Pasted(uint8_t byte);

  std::vector<KeySequence> sequences_;  // sorted by bytes
  bool utf8_;
  std::string held_;
  int utf8Need_ = 0;
  bool pointerKnown_ = false;
  int pointerCol_ = 0, pointerRow_ = 0;
  bool pasting_ = false;
  size_t pasteEndSeen_ = 0;  // bytes of the paste's end marker matched so far
};

}  // namespace quillet
