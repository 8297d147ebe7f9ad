#include "support/rig.h"

#include <unistd.h>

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

Rig::Rig(RigOptions options) {
  oldCwd_ = std::filesystem::current_path();
  DriveMap drives;
  drives.roots[3] = c.path().string();
  for (auto& [letter, dir] : options.drives) drives.roots[letter - 'A' + 1] = dir.string();
  auto work = c.path() / options.cwd;
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  backend.SetDisplay(options.color ? DisplayAdapter::Vga : DisplayAdapter::HerculesMono);
  auto target = std::make_unique<RecordingPrinter>();
  printer = target.get();
  backend.WatchPrinter(printer);
  platform = std::make_unique<Platform>(backend, drives, std::move(target), options.args);
  ctx = std::make_unique<Context>(*platform);
  ctx->ColorDisplay = options.color;
}

Rig::~Rig() {
  ctx.reset();
  platform.reset();
  std::error_code ec;
  std::filesystem::current_path(oldCwd_, ec);
}

const std::string& Rig::Printed() {
  platform->printer.Flush();
  return printer->bytes;
}

std::string Rig::ScreenDump() const {
  std::ostringstream out;
  for (int r = 1; r <= kScreenRows; ++r) out << RowText(*platform, r) << '\n';
  out << "--\n";
  char hex[4];
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int col = 1; col <= kScreenColumns; ++col) {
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
