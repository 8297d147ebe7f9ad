// The job's input: the file the print system names, or its standard input
// spooled into a work file of the filter's own in the work directory
// (the survey and the print each read the text from its start). The
// filter runs as a user that may not write its working directory: the
// work directory is $TMPDIR, else /tmp.
#pragma once

#include <string>

namespace quillet::filter {

std::string WorkDirectory();

class JobInput {
 public:
  JobInput() = default;
  ~JobInput();  // the spooled copy goes
  JobInput(const JobInput&) = delete;
  JobInput& operator=(const JobInput&) = delete;

  // The file named, or standard input (fd) copied whole into the work
  // directory; false with the reason when that cannot be made.
  bool Open(const std::string& file, int fd, const std::string& workDir, std::string& error);
  const std::string& Path() const { return path_; }
  // True when the input's first byte is ESC: printer data already.
  bool StartsWithEscape() const { return escape_; }

 private:
  std::string path_;
  bool spooled_ = false;
  bool escape_ = false;
};

}  // namespace quillet::filter
