// Times the text check and the survey of one file through the engine alone
// (no back end, no drives, a host file of any name), and prints the survey's figures, the
// time taken and the peak memory. With --generate it writes the large mixed
// test file the benchmark script measures, all ASCII; with --generate-utf8
// the same file in UTF-8, a fifth of its lines with accented letters, dashes
// and quotes.
//
//   [QUILLET_CHARSET=auto|utf-8|cp437|NAME] survey_bench FILE
//   survey_bench --generate FILE [MEGABYTES]
//   survey_bench --generate-utf8 FILE [MEGABYTES]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_run.h"
#include "engine/print_settings.h"
#include "engine/survey.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"

namespace {

namespace fs = std::filesystem;

// Lines of mixed lengths ending in CR LF: most up to 130 characters, one in a
// hundred up to 400, a third of them with tabs, and a form feed starting
// every 5,000th line. With utf8, every fifth line is made of words with
// accented letters, dashes and quotes (each several bytes in UTF-8).
int Generate(const std::string& path, int64_t megabytes, bool utf8) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::perror(path.c_str());
    return 1;
  }
  const int64_t target = megabytes * 1000 * 1000;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  static const char kWords[] = "the quick brown fox jumps over a lazy dog and prints it on paper ";
  static const char* const kUtf8Words[] = {"caf\xC3\xA9 ",
                                           "cr\xC3\xA8me ",
                                           "na\xC3\xAFve ",
                                           "\xE2\x80\x94 ",
                                           "\xC3\xBC"
                                           "ber ",
                                           "Stra\xC3\x9F"
                                           "e ",
                                           "\xE2\x80\x9Cquoted\xE2\x80\x9D ",
                                           "and ",
                                           "the ",
                                           "se\xC3\xB1or "};
  constexpr size_t kUtf8WordCount = sizeof kUtf8Words / sizeof kUtf8Words[0];
  std::vector<char> block;
  block.reserve(1 << 20);
  int64_t written = 0;
  int64_t lines = 0;
  std::string line;
  while (written < target) {
    line.clear();
    ++lines;
    if (lines % 5000 == 0) line += '\f';
    const uint64_t r = next();
    const int length =
        (r % 100 == 0) ? static_cast<int>(200 + (r >> 8) % 201) : static_cast<int>((r >> 8) % 131);
    const bool tabs = (r >> 20) % 3 == 0;
    size_t w = (r >> 24) % (sizeof kWords - 1);
    if (utf8 && lines % 5 == 0) {
      for (int i = 0; i < length / 6; ++i)
        line += kUtf8Words[(w + static_cast<size_t>(i)) % kUtf8WordCount];
    }
    for (int i = 0; !(utf8 && lines % 5 == 0) && i < length; ++i) {
      if (tabs && i % 17 == 0) {
        line += '\t';
        continue;
      }
      line += kWords[w];
      w = (w + 1) % (sizeof kWords - 1);
    }
    line += "\r\n";
    block.insert(block.end(), line.begin(), line.end());
    written += static_cast<int64_t>(line.size());
    if (block.size() > (1 << 20) - 512) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  std::fclose(out);
  std::printf("generated %s: %lld bytes, %lld lines\n", path.c_str(),
              static_cast<long long>(written), static_cast<long long>(lines));
  return 0;
}

int Survey(const std::string& path) {
  using namespace quillet;
  const HeldFile held = HoldHostFile(fs::absolute(path).string());
  if (!held.known) {
    std::fprintf(stderr, "survey_bench: %s is not a file\n", path.c_str());
    return 1;
  }
  // QUILLET_CHARSET as the program reads it, so that the cost of the auto
  // rule's pass can be set against cp437.
  const char* setting = std::getenv("QUILLET_CHARSET");
  CharsetSetting charset = CharsetSetting::Auto;
  std::string error;
  if (!ParseCharsetSetting(setting ? setting : "", charset, error)) {
    std::fprintf(stderr, "survey_bench: %s\n", error.c_str());
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  TextInput text;
  text.Hold(held);
  const IoCodes code = text.ResetHeld(nullptr);
  if (code != IoCodes::Ok) {
    std::fprintf(stderr, "survey_bench: %s cannot be opened (IoCode %d)\n", path.c_str(),
                 static_cast<int>(code));
    return 1;
  }
  uint8_t lastChar = 0;
  const TextCheckResult check = CheckText(text, charset, lastChar);
  if (check.refused) {
    std::fprintf(stderr, "survey_bench: %s is not a text file\n", path.c_str());
    return 1;
  }
  // The survey reads the file again from its start, as the dialogue's does.
  const bool undecided = text.EncodingUndecided();
  if (text.ResetHeld(nullptr) != IoCodes::Ok) {
    std::fprintf(stderr, "survey_bench: %s cannot be opened again\n", path.c_str());
    return 1;
  }
  const SurveyResult survey = SurveyText(text, kPrinterTabStop);
  if (survey.ending == TextEnding::ReadFailed) {
    std::fprintf(stderr, "survey_bench: %s cannot be read\n", path.c_str());
    return 1;
  }
  const TextEncoding encoding = undecided ? text.SettleEncoding() : check.encoding;
  const auto end = std::chrono::steady_clock::now();

  std::printf(
      "lines %lld, longest line %lld with %lld characters, form feeds %s, progress step %lld\n",
      static_cast<long long>(survey.lines), static_cast<long long>(survey.longestLine),
      static_cast<long long>(survey.longest),
      survey.formFeeds == FormFeeds::Embedded ? "yes" : "no",
      static_cast<long long>(survey.lines / 20 + 1));
  const std::string reading = encoding == TextEncoding::Utf8         ? "as UTF-8"
                              : encoding.kind == TextEncoding::Named ? "as " + encoding.name
                                                                     : "byte for byte";
  std::printf("read %s; text check and survey: %.1f ms, peak RSS %ld kB\n", reading.c_str(),
              std::chrono::duration<double, std::milli>(end - start).count(),
              bench::PeakResidentKb());
  text.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && (args[0] == "--generate" || args[0] == "--generate-utf8"))
    return Generate(args[1], args.size() >= 3 ? std::stoll(args[2]) : 200,
                    args[0] == "--generate-utf8");
  if (args.size() == 1) return Survey(args[0]);
  std::fprintf(stderr,
               "usage: survey_bench FILE | survey_bench --generate[-utf8] FILE [MEGABYTES]\n");
  return 2;
}
