// The key decoder: a table of byte strings (with "|" where the Esc delay
// passes) and the events they give; cut-off and malformed sequences never
// hold the key that follows them; a bracketed paste gives nothing.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quillet {
namespace {

// The fields not listed here, row and col, keep RawEvent's defaults, so a table row using this
// also expects a key to carry no cell of its own.
RawEvent C(int code) {
  return {RawEvent::Kind::Char, code, 0, 0};
}
RawEvent X(int scan) {
  return {RawEvent::Kind::Extended, scan, 0, 0};
}
// The same kind as Pointer but with row and col left at their defaults: the wheel rows expect a
// movement that names no cell.
RawEvent Move(int dx, int dy) {
  return {RawEvent::Kind::MouseMove, 0, dx, dy};
}
// Takes row before column, while an SGR report sends the column first: "<0;10;5M" is expected as
// row 5, column 10.
RawEvent Pointer(int dx, int dy, int row, int col) {
  return {RawEvent::Kind::MouseMove, 0, dx, dy, row, col};
}
RawEvent Click(int button, int row, int col) {
  return {RawEvent::Kind::MouseButton, button, 0, 0, row, col};
}

// Turns events into text so that one string comparison checks their number, order and every field
// listed, and a failure prints both sides readably. Click(1, 5, 10) ends in "1,0,0,5,10} "; no
// events give an empty string.
std::string Describe(const std::vector<RawEvent>& events) {
  std::string out;
  for (const auto& e : events)
    out += "{" + std::to_string(static_cast<int>(e.kind)) + "," + std::to_string(e.code) + "," +
           std::to_string(e.dx) + "," + std::to_string(e.dy) + "," + std::to_string(e.row) + "," +
           std::to_string(e.col) + "} ";
  return out;
}

// Feeds the bytes; '|' is a pause of the Esc delay. A pause ends the input too.
std::vector<RawEvent> Decode(const std::string& input, bool utf8 = true) {
  // A new decoder for each call, so no half-read sequence or last pointer cell passes from one
  // table row to the next.
  KeyDecoder decoder(CommonKeySequences(), utf8);
  std::deque<RawEvent> out;
  // Bytes from 0x80 up may be negative as char, so they are cast to uint8_t before the decoder
  // gets them.
  for (char c : input) {
    if (c == '|')
      decoder.Timeout(out);
    else
      decoder.Feed(static_cast<uint8_t>(c), out);
  }
  // Without this last pause an input ending in a bare Esc, or in "\x1bO", would still be waiting
  // for more bytes, and its key would be missing from the result.
  decoder.Timeout(out);
  EXPECT_FALSE(decoder.Holding());
  return {out.begin(), out.end()};
}

struct Case {
  const char* name;
  std::string input;
  std::vector<RawEvent> events;
};

TEST(KeyDecoder, KeysSequencesAndAltChords) {
  // A hex escape takes in every hex digit after it, so "\x1b" before 1 or 0 is split into separate
  // literals. Ctrl-space is built by length, since a plain literal would end at its zero byte.
  const Case cases[] = {
      {"plain keys", "ab\r\t", {C('a'), C('b'), C(13), C(9)}},
      {"backspace both ways", std::string("\x7f\x08"), {C(8), C(8)}},
      {"ctrl-space", std::string(1, '\0'), {X(3)}},
      {"lone esc", "\x1b", {C(27)}},
      {"esc twice", "\x1b\x1b", {C(27), C(27)}},
      {"esc, pause, key", "\x1b|x", {C(27), C('x')}},
      {"arrows both modes", "\x1b[A\x1bOB\x1b[C\x1b[D", {X(72), X(80), X(77), X(75)}},
      {"function keys", "\x1bOP\x1b[15~\x1b[24~\x1b[[A", {X(59), X(63), X(134), X(59)}},
      {"editing keys",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[H\x1b[4~",
       {X(82), X(83), X(73), X(81), X(71), X(79)}},
      {"ctrl keys", "\x1b[1;5H\x1b[1;5F\x1b[5;5~", {X(119), X(117), X(132)}},
      {"shift-tab", "\x1b[Z", {X(15)}},
      {"alt-x is 0, 45", "\x1bx", {X(45)}},
      {"alt-X the same", "\x1bX", {X(45)}},
      {"alt-q, alt-m, alt-1, alt-0",
       "\x1bq\x1bm\x1b"
       "1\x1b"
       "0",
       {X(16), X(50), X(120), X(129)}},
      {"alt-enter, alt-backspace", "\x1b\r\x1b\x7f", {X(28), X(14)}},
      {"alt-[ and alt-O at a pause", "\x1b[|\x1bO", {X(26), X(24)}},
      {"alt-chord without a scan code", "\x1b!a", {C('a')}},
      {"utf-8 as cp437", "\xc3\xa9\xe2\x96\x88", {C(0x82), C(0xDB)}},
      {"unknown sequences dropped", "\x1b[1;3A\x1b[99zk", {C('k')}},
  };
  for (const auto& k : cases) EXPECT_EQ(Describe(Decode(k.input)), Describe(k.events)) << k.name;
  // 0xE9 is é in Latin-1 and gives the same 0x82 as the two-byte UTF-8 form in the table; in UTF-8
  // it would only begin a longer character.
  EXPECT_EQ(Describe(Decode("\xe9", false)), Describe({C(0x82)})) << "Latin-1 outside UTF-8";
}

TEST(KeyDecoder, MouseReports) {
  // X10 reports add 32 to each value: in " !%" the bytes 32, 33 and 37 mean button 0, column 1,
  // row 5. A report for the cell the pointer is already in gives no move, and the first report has
  // distance 0, 0. A press gives the pointer's event before the click.
  const Case cases[] = {
      {"sgr left press at row 5, column 10",
       "\x1b[<0;10;5M",
       {Pointer(0, 0, 5, 10), Click(1, 5, 10)}},
      {"a release moves only the pointer", "\x1b[<0;10;5m", {Pointer(0, 0, 5, 10)}},
      {"right press", "\x1b[<2;3;4M", {Pointer(0, 0, 4, 3), Click(2, 4, 3)}},
      {"middle press is no button here", "\x1b[<1;3;4M", {Pointer(0, 0, 4, 3)}},
      {"moves tell the pointer's cell and the distance from the last one",
       "\x1b[<35;10;5M\x1b[<35;12;7M\x1b[<35;12;6M\x1b[<35;12;6M",
       {Pointer(0, 0, 5, 10), Pointer(2, 2, 7, 12), Pointer(0, -1, 6, 12)}},
      {"a click after a move",
       "\x1b[<35;1;1M\x1b[<0;4;3M",
       {Pointer(0, 0, 1, 1), Pointer(3, 2, 3, 4), Click(1, 3, 4)}},
      {"wheel up and down, a row each", "\x1b[<64;5;5M\x1b[<65;5;5M", {Move(0, -1), Move(0, 1)}},
      {"x10 press and release", "\x1b[M !%\x1b[M#!%", {Pointer(0, 0, 5, 1), Click(1, 5, 1)}},
      {"x10 wheel", "\x1b[M`!!", {Move(0, -1)}},
      {"a huge number is no overflow",
       "\x1b[<0;99999999999999;5M",
       {Pointer(0, 0, 5, 100000), Click(1, 5, 100000)}},
  };
  for (const auto& k : cases) EXPECT_EQ(Describe(Decode(k.input)), Describe(k.events)) << k.name;
}

// A bracketed paste is dropped whole, whatever it holds; the keys round it
// come through, and a paste whose end never comes ends at the pause.
TEST(KeyDecoder, BracketedPasteIsDroppedWhole) {
  // Esc inside a paste may start the end marker, so after a cut marker the match has to begin
  // again at the next Esc. F9's "\x1b[20~" shares its first bytes with both markers and must still
  // come out as a key.
  const Case cases[] = {
      {"a paste between two keys", "a\x1b[200~Some words\r\x1b[201~b", {C('a'), C('b')}},
      {"escapes and function keys in it",
       "\x1b[200~\x1b[A\x1bOP\x1b\x1b[<0;1;1M\x1b[201~x",
       {C('x')}},
      {"a cut end marker in it", "\x1b[200~\x1b[201\x1b[20\x1b[201~y", {C('y')}},
      {"utf-8 in it", "\x1b[200~\xc3\xa9\xe2\x96\x88\x1b[201~z", {C('z')}},
      {"the end never comes", "\x1b[200~abc|d", {C('d')}},
      {"an end marker alone is nothing", "\x1b[201~e", {C('e')}},
      {"F9 still F9", "\x1b[20~", {X(67)}},
  };
  for (const auto& k : cases) EXPECT_EQ(Describe(Decode(k.input)), Describe(k.events)) << k.name;
}

// Each cut-off or malformed sequence, then (at once, or after the Esc delay)
// a key: the key comes through and nothing is held.
TEST(KeyDecoder, CutOffAndMalformedSequencesNeverHoldTheNextKey) {
  const char* broken[] = {
      "\x1b[<",       "\x1b[<0",        "\x1b[<0;", "\x1b[<0;10", "\x1b[<0;10;",
      "\x1b[<0;10;5", "\x1b[M",         "\x1b[M ",  "\x1b[M !",   "\x1b[1;",
      "\x1b[15",      "\x1bO",          "\x1b[",    "\xc3",       "\xe2\x96",
      "\x1b[<;;M",    "\x1b[<0;1;1;1M", "\x1b[<x",  "\x1b[1;5",   "\x1b[[",
  };
  for (const char* b : broken) {
    for (const char* between : {"|", ""}) {
      const std::vector<RawEvent> events = Decode(std::string(b) + between + "\r");
      // back() on an empty vector is undefined, so the test stops here first. The message leaves
      // out the first byte, mostly Esc, which would act on the terminal showing it.
      ASSERT_FALSE(events.empty()) << Describe(events) << " for " << std::string(b).substr(1);
      // Only the last event is compared, because the broken part may rightly give keys of its own:
      // "\x1b[" and a pause is Alt-[.
      EXPECT_EQ(Describe({events.back()}), Describe({C(13)}))
          << "after " << std::string(b).substr(1) << (*between ? " and a pause" : "");
    }
  }
  // A sequence longer than any the decoder knows is let go.
  KeyDecoder decoder(CommonKeySequences(), true);
  std::deque<RawEvent> out;
  // Digits never finish a sequence, so only the length limit can end this one. The next check
  // keeps that limit under 100, which the digits alone then exceed; a higher limit needs a longer
  // run here.
  for (char c : std::string("\x1b[") + std::string(100, '1')) decoder.Feed(c, out);
  EXPECT_LT(KeyDecoder::kLongestSequence, 100u);
  decoder.Feed('x', out);
  // No Timeout has been called on this decoder, so it must have let go by length and not by a
  // pause.
  EXPECT_FALSE(decoder.Holding());
}

}  // namespace
}  // namespace quillet
