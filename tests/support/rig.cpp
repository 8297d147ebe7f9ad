/*
 * Builds the world a test runs in and reads back what the program did there. The Rig constructor
 * makes a scratch directory stand for drive C:, moves the process into it, then creates the
 * platform over the scripted back end and the context over the platform. Tests queue input through
 * Keys and afterwards look at the printer's bytes, the screen cells or the files on disk. The
 * working directory belongs to the whole process, so a living Rig affects all relative paths until
 * its destructor restores the old one.
 */
#include "support/rig.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace quillet::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::path(tmpl);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make everything writable again so that a read-only fixture is removed too.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The walk yields a directory before descending into it, so access granted here lets the next
    // increment open it. Links are passed over because permissions() follows them and would change
    // a target that may lie outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::filesystem::path TempDir::Mkdir(const std::string& relative) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p);
  return p;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::optional<std::filesystem::path> FindWorkFile(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name == "wq6doc.tmp") return entry.path();
  }
  return std::nullopt;
}

namespace {

struct NamedKey {
  std::string_view name;
  bool extended;
  int code;  // the scan code of an extended key, else the character
};

constexpr NamedKey kNamedKeys[] = {
    {"F1", true, 59},       {"F2", true, 60},        {"F3", true, 61},     {"F4", true, 62},
    {"F5", true, 63},       {"F6", true, 64},        {"F7", true, 65},     {"F8", true, 66},
    {"F9", true, 67},       {"F10", true, 68},       {"Home", true, 71},   {"Up", true, 72},
    {"PgUp", true, 73},     {"Left", true, 75},      {"Right", true, 77},  {"End", true, 79},
    {"Down", true, 80},     {"PgDn", true, 81},      {"Ins", true, 82},    {"Del", true, 83},
    {"CtrlEnd", true, 117}, {"CtrlHome", true, 119}, {"Enter", false, 13}, {"Esc", false, 27},
    {"Bs", false, 8},       {"Tab", false, 9},
};

}  // namespace

void Rig::Keys(std::string_view script) {
  for (size_t i = 0; i < script.size(); ++i) {
    // A brace that is never closed leaves close at npos, so it is pushed as an ordinary character,
    // as is a lone closing brace.
    const size_t close = script[i] == '{' ? script.find('}', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      backend.PushKey(static_cast<uint8_t>(script[i]));
      continue;
    }
    // For "\r{F4}", i is 1 and close is 4, so the name is the two characters from index 2. Setting
    // i to close then lets the loop resume after the brace.
    const std::string_view name = script.substr(i + 1, close - i - 1);
    const NamedKey* key = nullptr;
    for (const NamedKey& k : kNamedKeys)
      if (k.name == name) key = &k;
    if (key == nullptr) {
      // An unknown name fails the test but pushes nothing, and the rest of the script is still
      // queued.
      ADD_FAILURE() << "no key named {" << name << "}";
    } else if (key->extended) {
      backend.PushExtended(key->code);
    } else {
      backend.PushKey(static_cast<uint8_t>(key->code));
    }
    i = close;
  }
}

Rig::Rig(RigOptions options) {
  oldCwd_ = std::filesystem::current_path();
  DriveMap drives;
  drives.roots[3] = c.path().string();
  // Roots count from A as 1, so 'D' gives 4; letters must be upper case.
  for (auto& [letter, dir] : options.drives) drives.roots[letter - 'A' + 1] = dir.string();
  auto work = c.path() / options.cwd;
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  backend.SetDisplay(options.color ? DisplayAdapter::Vga : DisplayAdapter::HerculesMono);
  std::unique_ptr<PrinterTarget> target;
  if (options.target) {
    target = options.target();
  } else {
    auto recording = std::make_unique<RecordingPrinter>();
    recording->interactive_ = !options.printerTakesBlocks;
    // Keep the raw pointer before ownership moves away; the move does not relocate the printer
    // itself.
    printer = recording.get();
    backend.WatchPrinter(printer);
    target = std::move(recording);
  }
  platform = std::make_unique<Platform>(backend, drives, std::move(target), options.args);
  ctx = std::make_unique<Context>(*platform);
  ctx->ColorDisplay = options.color;
}

Rig::~Rig() {
  // The context refers to the platform, so it must go first.
  ctx.reset();
  platform.reset();
  std::error_code ec;
  // Leave the scratch directory before member c, destroyed after this body, deletes it.
  std::filesystem::current_path(oldCwd_, ec);
}

// Needs the recording printer: with options.target set, printer is null.
const std::string& Rig::Printed() {
  FlushPrinter(*platform);
  return printer->bytes;
}

std::string Rig::ScreenDump() const {
  std::ostringstream out;
  for (int r = 1; r <= kScreenRows; ++r) out << RowText(*platform, r) << '\n';
  out << "--\n";
  char hex[4];
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      // Two digits a cell, so column 3 is the fifth and sixth characters of its line.
      std::snprintf(hex, sizeof hex, "%02X", CellAt(*platform, r, col).attr);
      out << hex;
    }
    out << '\n';
  }
  return out.str();
}

std::string Rig::Row(int row, int col, int count) const {
  return RowText(*platform, row, col, count);
}

uint8_t Rig::AttrAt(int row, int col) const {
  return CellAt(*platform, row, col).attr;
}

}  // namespace quillet::test
