// A file written under a temporary name beside its final one and put in
// place only when it is whole, so that a run that fails or is stopped
// leaves an earlier file of that name as it was.
#pragma once

#include <string>

namespace quillet::preview {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file ("DIR/.NAME.XXXXXX"). False, with the
  // reason, when the final name cannot be written (a directory, a missing
  // or read-only folder).
  bool Open(const std::string& path, std::string& error);
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return temporary_; }
  // Closes the file and puts it in place of the final name.
  bool Commit(std::string& error);
  // Closes and erases the temporary file.
  void Abandon();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace quillet::preview
