// The link through the print library against a printer of the test's own
// on a local port, one that misbehaves as no stand-in link can.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/printers/ipp_printer.h"

namespace quillet {
namespace {

// A printer that takes a job's request, begins its answer ("HTTP/1.1 1")
// and says nothing more while it keeps the connection: the job's start
// gives up after ten seconds of silence instead of holding the print for
// good.
TEST(CupsLinkJob, AStartWhoseAnswerNeverEndsGivesUp) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(server, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 4), 0);
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::atomic<bool> done{false};
  std::thread printer([&] {
    struct pollfd waiting {
      server, POLLIN, 0
    };
    if (::poll(&waiting, 1, 10000) != 1) return;
    const int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    struct pollfd request {
      client, POLLIN, 0
    };
    char bytes[4096];
    if (::poll(&request, 1, 10000) == 1 && ::read(client, bytes, sizeof bytes) > 0)
      (void)!::write(client, "HTTP/1.1 1", 10);
    while (!done) ::usleep(10000);
    ::close(client);
  });

  NetworkPrinter where;
  where.uri = "ipp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ipp/print";
  std::unique_ptr<IppLink> link;
  std::string error;
  ASSERT_TRUE(MakeCupsLink(where, link, error)) << error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(link->StartJob({"Quillet! A.TXT", "ann", "application/octet-stream", {}, ""}).kind,
            JobAnswer::Kind::Ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  done = true;
  printer.join();
  ::close(server);
}

}  // namespace
}  // namespace quillet
