// A real IPP printer for tests: ippeveprinter on a free port of localhost,
// taking raw ESC/P documents (or the formats a test names) and keeping each
// job's bytes in a spool folder the test owns. It needs a DNS-SD daemon on the system bus: as root
// the test set-up starts dbus and avahi-daemon when they do not run, and stops what it started.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillet::test {

// Why a real IPP printer cannot run here, or "" when it can. Starts the
// DNS-SD daemon (and the system bus) when needed and allowed.
std::string IppPrinterUnavailable();
// Stops the daemons that IppPrinterUnavailable started.
void StopDnsSdDaemons();

class IppServer {
 public:
  // formats: what the printer takes (its -f); command: what it runs for a
  // job (an exit status other than 0 aborts the job).
  explicit IppServer(std::filesystem::path spool,
                     std::string formats = "application/vnd.epson.escp",
                     std::string command = "/bin/true");
  ~IppServer();
  IppServer(const IppServer&) = delete;
  IppServer& operator=(const IppServer&) = delete;

  // Starts the printer (again, on the same port); false when it does not
  // come up within ten seconds.
  bool Start();
  // Stops it, by its process id, and waits for it to end.
  void Stop();
  // Sends it a signal by its process id (SIGKILL: and waits for its end).
  void Signal(int signal);
  // The bytes the printer has spooled of the job it is taking, so far.
  uintmax_t Spooled() const;
  // Moves the jobs received so far into a folder of their own: a printer
  // started again numbers its jobs from 1 once more.
  void MoveJobsTo(const std::filesystem::path& folder) const;
  const std::filesystem::path& Spool() const { return spool_; }
  int Port() const { return port_; }
  std::string Uri() const;  // ipp://127.0.0.1:PORT/ipp/print
  // Makes the printer report media-empty.
  bool EmptyTheTray();
  // The bytes of every job received so far, in the order of their numbers.
  // Waits (up to ten seconds) until count jobs are there.
  std::vector<std::string> Jobs(size_t count = 0) const;
  const std::filesystem::path& Log() const { return log_; }

 private:
  std::filesystem::path spool_;
  std::string formats_;
  std::string command_;
  std::filesystem::path log_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace quillet::test
