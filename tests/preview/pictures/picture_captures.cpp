// picture_captures TEXT DIR: the capture files the README's pictures are
// drawn from (scripts/readme-pictures.sh): DIR/NUMBERED.PRN, the numbered
// print of TEXT with pad 5, and DIR/MASHED.PRN, its mashed print, as the
// program's print paths send them, on the headless back end.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "preview/print_capture.h"
#include "support/rig.h"

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_captures TEXT DIR\n");
    return 2;
  }
  const std::string text = test::ReadAll(argv[1]);
  if (text.empty()) {
    std::fprintf(stderr, "picture_captures: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::absolute(argv[2]);
  auto save = [&](const char* name, const std::string& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
  };
  std::string numbered, mashed;
  {
    test::Rig rig;
    numbered = preview::test::PrintSingle(rig, text, preview::test::Path::Numbered, '0', 5);
  }
  {
    test::Rig rig;
    mashed = preview::test::PrintMashedFile(rig, text);
  }
  if (!save("NUMBERED.PRN", numbered) || !save("MASHED.PRN", mashed)) {
    std::fprintf(stderr, "picture_captures: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
