// A stand-in for the print system behind a network printer: answers the
// test sets, and the bytes of every job kept whole; it can go away in the
// middle of a job.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/printers/ipp_printer.h"

namespace quillet::test {

// The print system as a test scripts it: answers, and jobs kept whole.
struct FakeSystem {
  std::mutex m;
  IppAnswer answer;
  int asks = 0;
  std::vector<IppJobTicket> tickets;
  std::vector<std::string> jobs;  // the bytes of each finished job
  std::string open;               // the job being streamed
  bool up = true;                 // false: every call fails
  int failSendAfter = -1;         // bytes taken before Send fails (once)
  bool failFinish = false;        // the job's end is not answered (once)
  IppJobReport report;            // what the printer says of the job being sent
  int jobAsks = 0;                // reports asked for
  // Send holds a job's bytes until its report was asked for once: the
  // program's clock runs while it waits for a busy printer.
  bool sendWaitsForReport = false;
  std::condition_variable asked;
  // A printer that stalls: Send and FinishJob wait while hold is set
  // (notify asked after clearing it).
  bool hold = false;
  int busyStarts = 0;          // job starts answered server-error-busy
  std::string refuseStart;     // when set, job starts are refused with these words
  std::string refuseFinish;    // when set, the next job's end is refused (once)
  JobState finalState{9, {}};  // what every sent job ends as
  int stateAsks = 0;           // final states asked for
  std::vector<int> cancelled;  // jobs cancelled

  IppAnswer Ready() {
    IppAnswer a;
    a.reached = true;
    a.format = "application/vnd.epson.escp";
    return a;
  }
};

class FakeLink : public IppLink {
 public:
  explicit FakeLink(FakeSystem& s) : s_(s) {}
  IppAnswer Ask() override {
    std::lock_guard lock(s_.m);
    ++s_.asks;
    return s_.up ? s_.answer : IppAnswer{};
  }
  IppJobReport AskJob(const IppJobTicket&) override {
    std::lock_guard lock(s_.m);
    ++s_.jobAsks;
    s_.asked.notify_all();
    return s_.up ? s_.report : IppJobReport{};
  }
  JobAnswer StartJob(const IppJobTicket& ticket) override {
    std::lock_guard lock(s_.m);
    if (!s_.up) return {};
    if (s_.busyStarts > 0) {
      --s_.busyStarts;
      return {JobAnswer::Kind::Busy, 0, ""};
    }
    if (!s_.refuseStart.empty()) return {JobAnswer::Kind::Refused, 0, s_.refuseStart};
    s_.tickets.push_back(ticket);
    s_.open.clear();
    return {JobAnswer::Kind::Ok, 0, ""};
  }
  bool Send(std::string_view bytes) override {
    std::unique_lock lock(s_.m);
    if (s_.sendWaitsForReport) {
      s_.asked.wait_for(lock, std::chrono::seconds(10), [this] { return s_.jobAsks > 0; });
      s_.sendWaitsForReport = false;
    }
    s_.asked.wait(lock, [this] { return !s_.hold; });
    if (!s_.up) return false;
    if (s_.failSendAfter >= 0 && s_.open.size() + bytes.size() > size_t(s_.failSendAfter)) {
      // The printer went away: it kept only what came before.
      s_.failSendAfter = -1;
      s_.up = false;
      s_.jobs.push_back(s_.open + "<lost>");
      return false;
    }
    s_.open.append(bytes);
    return true;
  }
  JobAnswer FinishJob() override {
    std::unique_lock lock(s_.m);
    s_.asked.wait(lock, [this] { return !s_.hold; });
    if (!s_.up) return {};
    if (s_.failFinish) {
      // The printer went away with the whole document sent, before it said
      // it had it all.
      s_.failFinish = false;
      s_.up = false;
      s_.jobs.push_back(s_.open + "<lost>");
      return {};
    }
    s_.jobs.push_back(s_.open);
    const int id = static_cast<int>(s_.jobs.size());
    if (!s_.refuseFinish.empty())
      return {JobAnswer::Kind::Refused, id, std::exchange(s_.refuseFinish, {})};
    return {JobAnswer::Kind::Ok, id, ""};
  }
  JobState AskJobState(int) override {
    std::lock_guard lock(s_.m);
    ++s_.stateAsks;
    return s_.up ? s_.finalState : JobState{};
  }
  void CancelJob(int job) override {
    std::lock_guard lock(s_.m);
    s_.cancelled.push_back(job);
  }
  void DropJob() override {}
  void Cancel() override {}

 private:
  FakeSystem& s_;
};

}  // namespace quillet::test
