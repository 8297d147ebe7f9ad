/*
 * Runs ippeveprinter as a child process on a loopback port and reads back what it wrote to its
 * spool folder. IppPrinterUnavailable brings up the system bus and avahi-daemon where needed and
 * notes the ones it started in a process-wide record, from which StopDnsSdDaemons works. Start
 * goes through that check each time, forks the printer and polls the port until it accepts a
 * connection. Stop, and Signal with SIGKILL, reap the child and set pid_ back to -1, which stands
 * for no printer running.
 */
#include "support/ipp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace quillet::test {

namespace fs = std::filesystem;

namespace {

// The daemons this test process started, stopped at its end.
struct StartedDaemons {
  // -1 means not started here; StopDaemon passes over it, as Alive turns down any pid that is not
  // positive.
  pid_t dbus = -1;
  pid_t avahi = -1;
};

StartedDaemons& Started() {
  static StartedDaemons started;
  return started;
}

std::string Found(const char* name) {
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    std::string path = std::string(dir) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

pid_t PidFrom(const char* file) {
  std::ifstream in(file);
  long pid = -1;
  // A missing file, text that is no number, and zero or less all give -1, so callers have one
  // value to test.
  if (!(in >> pid) || pid <= 0) return -1;
  return static_cast<pid_t>(pid);
}

// Running: a daemon that ended stays a zombie where nothing reaps it.
bool Alive(pid_t pid) {
  // Signal 0 only asks whether the process exists. Zero and negative pids must be turned away
  // first, since kill takes them for process groups.
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state letter follows the command name, which may itself hold spaces or parentheses, so the
  // last ')' is sought. In "812 (avahi-daemon) Z 1" it is at index 17 and the letter at 19.
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void StopDaemon(pid_t pid) {
  if (!Alive(pid)) return;
  kill(pid, SIGTERM);
  // Waits at most 100 times 50 ms, five seconds; no harder signal follows.
  for (int i = 0; i < 100 && Alive(pid); ++i) Sleep(50);
}

bool Connects(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0 here, so the kernel picks a free port, which getsockname then reads back.
  // The socket is closed so that the printer can bind the port itself.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace

std::string IppPrinterUnavailable() {
  if (Found("ippeveprinter").empty()) return "ippeveprinter is not installed (cups-ipp-utils)";
  // A daemon that already runs is used but not recorded, so StopDnsSdDaemons leaves it alone.
  if (Alive(PidFrom("/run/avahi-daemon/pid"))) return "";
  if (geteuid() != 0)
    return "ippeveprinter needs a DNS-SD daemon: avahi-daemon does not run and only root may "
           "start it";
  const std::string avahi = Found("avahi-daemon"), dbus = Found("dbus-daemon");
  if (avahi.empty() || dbus.empty()) return "avahi-daemon or dbus-daemon is not installed";
  // The bus has to come first, because avahi-daemon registers on it.
  if (!Alive(PidFrom("/run/dbus/pid"))) {
    mkdir("/run/dbus", 0755);
    unlink("/run/dbus/pid");  // a stale one keeps the bus from starting
    FILE* out = popen((dbus + " --system --fork --print-pid 2>/dev/null").c_str(), "r");
    long pid = -1;
    if (out == nullptr || std::fscanf(out, "%ld", &pid) != 1) pid = -1;
    if (out) pclose(out);
    if (pid <= 0) return "the system bus (dbus-daemon --system) would not start";
    Started().dbus = static_cast<pid_t>(pid);
  }
  if (std::system((avahi + " -D >/dev/null 2>&1").c_str()) != 0)
    return "avahi-daemon would not start";
  // The command returning does not prove that the pid file is written yet, so it is polled for up
  // to five seconds.
  for (int i = 0; i < 100 && !Alive(PidFrom("/run/avahi-daemon/pid")); ++i) Sleep(50);
  Started().avahi = PidFrom("/run/avahi-daemon/pid");
  if (!Alive(Started().avahi)) return "avahi-daemon would not start";
  return "";
}

void StopDnsSdDaemons() {
  // In the reverse order of starting: avahi-daemon goes before the bus it is connected to.
  StopDaemon(Started().avahi);
  if (Started().dbus > 0) {
    StopDaemon(Started().dbus);
    unlink("/run/dbus/pid");
    unlink("/run/dbus/system_bus_socket");
  }
  // Forgets the old pids, so that a second call does nothing.
  Started() = StartedDaemons{};
}

IppServer::IppServer(fs::path spool, std::string formats, std::string command)
    : spool_(std::move(spool)),
      formats_(std::move(formats)),
      command_(std::move(command)),
      port_(FreePort()) {
  fs::create_directories(spool_);
  // Beside the spool folder, not in it, or Jobs and Spooled would take the log for a document.
  log_ = spool_.parent_path() / "ippeveprinter.log";
}

IppServer::~IppServer() {
  Stop();
}

std::string IppServer::Uri() const {
  return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print";
}

bool IppServer::Start() {
  Stop();
  // The DNS-SD daemon may have gone since the test began (another test
  // program that started it has stopped it): it is started again.
  if (!IppPrinterUnavailable().empty()) return false;
  // All strings are built before the fork, so the child only makes plain system calls up to its
  // exec; allocating there could hang if another thread held the heap's lock.
  const std::string program = Found("ippeveprinter");
  const std::string port = std::to_string(port_);
  const std::string spool = spool_.string();
  const std::string log = log_.string();
  const std::string formats = formats_;
  const std::string command = command_;
  pid_ = fork();
  if (pid_ == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    // A print command that does nothing: the printer is done with a job as
    // soon as it has it (without one it takes 5 to 15 seconds per job).
    execl(program.c_str(), program.c_str(), "-n", "localhost", "-p", port.c_str(), "-f",
          formats.c_str(), "-c", command.c_str(), "-k", "-d", spool.c_str(), "Quillet Test",
          nullptr);
    // Reached only when exec failed. _exit keeps the child from running the test program's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  for (int i = 0; i < 200; ++i) {
    int status;
    // Looked at before the port, so a printer that ended at once is reported without waiting out
    // the ten seconds.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (Connects(port_)) return true;
    Sleep(50);
  }
  Stop();
  return false;
}

void IppServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    Sleep(50);
  }
  // After five seconds of SIGTERM going unanswered. SIGKILL cannot be ignored, so the wait that
  // follows may block.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void IppServer::Signal(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  // After any other signal pid_ is kept, so that Stop can still end and reap the process.
  if (signal != SIGKILL) return;
  int status;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

uintmax_t IppServer::Spooled() const {
  // The largest document stands for the job being taken. A larger one from an earlier job would
  // hide it, so move old jobs away first.
  uintmax_t most = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(spool_, ec))
    if (e.is_regular_file(ec) && e.path().extension() != ".prn")
      most = std::max(most, e.file_size(ec));
  return most;
}

void IppServer::MoveJobsTo(const fs::path& folder) const {
  fs::create_directories(folder);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(spool_, ec))
    if (e.is_regular_file(ec)) fs::rename(e.path(), folder / e.path().filename(), ec);
}

bool IppServer::EmptyTheTray() {
  // The printer's own web page for its media: no sheets in the main tray.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port_));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return false;
  }
  const std::string request =
      "GET /media?size1=&type1=&level1=0 HTTP/1.1\r\nHost: localhost:" + std::to_string(port_) +
      "\r\nConnection: close\r\n\r\n";
  // The result says only that the whole request was written, not what the printer answered.
  const bool sent = write(fd, request.data(), request.size()) == ssize_t(request.size());
  // The page is read to its end; the printer may keep the connection open.
  timeval wait{2, 0};
  // A read that gets nothing for two seconds fails, which ends the loop below.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string page;
  char buffer[4096];
  ssize_t n;
  // The whole page is searched each time, since the closing tag may be split between two reads.
  while (page.find("</html>") == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0)
    page.append(buffer, static_cast<size_t>(n));
  close(fd);
  return sent;
}

std::vector<std::string> IppServer::Jobs(size_t count) const {
  // Paired with the number that starts the file name, so that job 10 sorts after job 2; by name
  // alone it would come before.
  std::vector<std::pair<long, fs::path>> files;
  for (int i = 0; i < 200; ++i) {
    files.clear();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(spool_, ec))
      // The print command's output (".prn") lies beside each job's document.
      if (e.is_regular_file() && e.path().extension() != ".prn")
        files.emplace_back(std::atol(e.path().filename().c_str()), e.path());
    // With count 0 the first look is enough. When time runs out, the jobs found so far are
    // returned, so callers must check the size.
    if (files.size() >= count) break;
    Sleep(50);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> jobs;
  for (const auto& [number, path] : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    jobs.push_back(bytes.str());
  }
  return jobs;
}

}  // namespace quillet::test
