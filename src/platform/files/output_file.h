// A file written out of sight and put in place only when it is whole, so
// that a run that fails or is stopped leaves an earlier file of that name
// as it was. Where the file system allows it the file has no name at all
// until it is put in place (O_TMPFILE), so even a run killed outright leaves
// nothing behind; elsewhere it is written as "DIR/.NAME.XXXXXX". The name
// "-" is standard output: the file is written out of sight in $TMPDIR (or
// /tmp) and copied there when it is whole, so that a run that fails or has
// nothing to show writes nothing there at all.
#pragma once

#include <string>

namespace quillet {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with the reason, when the final name cannot be written (a
  // directory, a missing or read-only folder).
  bool Open(const std::string& path, std::string& error);
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // The temporary name, "" while the file has none.
  const std::string& temporaryPath() const { return temporary_; }
  bool toStandardOutput() const { return toStdout_; }
  // Closes the file and puts it in place of the final name.
  bool Commit(std::string& error);
  // Closes the file and erases it.
  void Abandon();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool toStdout_ = false;

  bool OpenForStandardOutput(std::string& error);
  bool CopyToStandardOutput(std::string& error);
  bool CopyFrom(int from, std::string& error);
};

}  // namespace quillet
