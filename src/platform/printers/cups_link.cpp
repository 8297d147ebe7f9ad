// The network printer's link through libcups: Get-Printer-Attributes for
// the state and the sheets, Validate-Job to learn which format the printer
// takes (and whether it wants a password), one Print-Job per job whose
// document is streamed in chunks, Get-Jobs for how far the printer got with
// it, Get-Job-Attributes for how it ended, Cancel-Job for one it refused.
// Every connection and every answer is given up after two seconds, the
// answer to a job's start after ten (the print waits for it); a job's data
// waits as long as the printer keeps the connection, so that a slow printer
// is busy, not lost. A queue is spoken to through the print server it was
// found on (a host, or a local socket), whatever address the queue gives as
// its own.
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/os/setting_text.h"
#include "platform/printers/cups_library.h"
#include "platform/printers/ipp_printer.h"

namespace quillet {

namespace {

constexpr int kConnectMs = 2000;
constexpr double kAnswerSeconds = 2.0;
constexpr int kStartSilences = 5;  // a job's start: ten seconds without a byte

// A printer that asks for a password gets none: it counts as off line.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

bool WantsPassword(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
         status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
         status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED ||
         status == IPP_STATUS_ERROR_FORBIDDEN;
}

bool Succeeded(const CupsLibrary& cups, ipp_t* response) {
  return response != nullptr && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The strings of a keyword or name attribute.
std::vector<std::string> Strings(const CupsLibrary& cups, ipp_t* ipp, const char* name) {
  std::vector<std::string> out;
  if (ipp_attribute_t* a = cups.ippFindAttribute(ipp, name, IPP_TAG_ZERO)) {
    for (int i = 0; i < cups.ippGetCount(a); ++i)
      if (const char* v = cups.ippGetString(a, i, nullptr)) out.emplace_back(v);
  }
  return out;
}

int LargestInteger(const CupsLibrary& cups, ipp_t* ipp, const char* name) {
  int most = -1;
  if (ipp_attribute_t* a = cups.ippFindAttribute(ipp, name, IPP_TAG_INTEGER))
    for (int i = 0; i < cups.ippGetCount(a); ++i) most = std::max(most, cups.ippGetInteger(a, i));
  return most;
}

// The sheets and pictures a printer's attributes tell of.
PrinterMedia ReadMedia(const CupsLibrary& cups, ipp_t* ipp) {
  PrinterMedia media;
  media.ready = Strings(cups, ipp, "media-ready");
  const std::vector<std::string> byDefault = Strings(cups, ipp, "media-default");
  if (!byDefault.empty()) media.byDefault = byDefault[0];
  for (const char* name : {"media-col-ready", "media-col-default"}) {
    ipp_attribute_t* a = cups.ippFindAttribute(ipp, name, IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; a != nullptr && i < cups.ippGetCount(a); ++i) {
      ipp_t* col = cups.ippGetCollection(a, i);
      PrinterMedia::Margins m;
      if (ipp_attribute_t* n = cups.ippFindAttribute(col, "media-size-name", IPP_TAG_ZERO))
        if (const char* v = cups.ippGetString(n, 0, nullptr)) m.media = v;
      if (ipp_attribute_t* l = cups.ippFindAttribute(col, "media-left-margin", IPP_TAG_INTEGER))
        m.left = cups.ippGetInteger(l, 0);
      if (ipp_attribute_t* t = cups.ippFindAttribute(col, "media-top-margin", IPP_TAG_INTEGER))
        m.top = cups.ippGetInteger(t, 0);
      if (!m.media.empty()) media.margins.push_back(m);
    }
  }
  media.leftMargin = LargestInteger(cups, ipp, "media-left-margin-supported");
  media.topMargin = LargestInteger(cups, ipp, "media-top-margin-supported");
  media.scaling = Strings(cups, ipp, "print-scaling-supported");
  if (ipp_attribute_t* a = cups.ippFindAttribute(ipp, "pwg-raster-document-resolution-supported",
                                                 IPP_TAG_RESOLUTION)) {
    for (int i = 0; i < cups.ippGetCount(a); ++i) {
      int y = 0;
      ipp_res_t units;
      const int x = cups.ippGetResolution(a, i, &y, &units);
      if (units == IPP_RES_PER_INCH && x == y) media.rasterResolutions.push_back(x);
    }
  }
  media.rasterTypes = Strings(cups, ipp, "pwg-raster-document-type-supported");
  media.urf = Strings(cups, ipp, "urf-supported");
  return media;
}

struct Response {
  const CupsLibrary& cups;
  ipp_t* ipp = nullptr;
  ~Response() { cups.ippDelete(ipp); }
};

class CupsLink : public IppLink {
 public:
  // dest: the queue's destination (owned), with the printer's address in it.
  CupsLink(const CupsLibrary& cups, NetworkPrinter printer, cups_dest_t* dest)
      : cups_(cups), printer_(std::move(printer)), dest_(dest) {
    if (printer_.kind == NetworkPrinter::Kind::Direct) {
      char scheme[32], user[256], host[256], resource[1024];
      cups_.httpSeparateURI(HTTP_URI_CODING_ALL, printer_.uri.c_str(), scheme, sizeof scheme, user,
                            sizeof user, host, sizeof host, &port_, resource, sizeof resource);
      host_ = host;
      resource_ = resource;
      uri_ = printer_.uri;
      encryption_ =
          std::strcmp(scheme, "ipps") == 0 ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    } else {
      const char* uri =
          cups_.cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
      uri_ = uri ? uri : "ipp://localhost/printers/" + printer_.queue;
      // The queue's own resource on the server (/printers/NAME, /classes/NAME).
      char scheme[32], user[256], host[256], resource[1024];
      int port = 0;
      if (cups_.httpSeparateURI(HTTP_URI_CODING_ALL, uri_.c_str(), scheme, sizeof scheme, user,
                                sizeof user, host, sizeof host, &port, resource,
                                sizeof resource) >= HTTP_URI_STATUS_OK &&
          resource[0] == '/')
        resource_ = resource;
      else
        resource_ = "/printers/" + printer_.queue;
      host_ = cups_.cupsServer();
      port_ = cups_.ippPort();
      encryption_ = cups_.cupsEncryption();
    }
  }

  ~CupsLink() override {
    if (askHttp_) cups_.httpClose(askHttp_);
    if (jobHttp_) cups_.httpClose(jobHttp_);
    if (dest_) cups_.cupsFreeDests(1, dest_);
  }

  IppAnswer Ask() override {
    cups_.cupsSetPasswordCB2(NoPassword, nullptr);
    IppAnswer answer;
    if (!askHttp_) askHttp_ = Connect(askResource_, false);
    if (!askHttp_) return answer;

    static const char* const kWanted[] = {"printer-state",
                                          "printer-state-reasons",
                                          "document-format-supported",
                                          "media-ready",
                                          "media-default",
                                          "media-col-ready",
                                          "media-col-default",
                                          "media-left-margin-supported",
                                          "media-top-margin-supported",
                                          "print-scaling-supported",
                                          "pwg-raster-document-resolution-supported",
                                          "pwg-raster-document-type-supported",
                                          "urf-supported"};
    ipp_t* request = cups_.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       uri_.c_str());
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups_.cupsUser());
    cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        int(std::size(kWanted)), nullptr, kWanted);
    Response r{cups_, cups_.cupsDoRequest(askHttp_, request, askResource_.c_str())};
    if (!Succeeded(cups_, r.ipp)) {
      const ipp_status_t status = r.ipp ? cups_.ippGetStatusCode(r.ipp) : cups_.cupsLastError();
      if (WantsPassword(status) || cups_.httpGetStatus(askHttp_) == HTTP_STATUS_UNAUTHORIZED) {
        answer.reached = true;
        answer.wantsPassword = true;
        return answer;
      }
      Drop(askHttp_);
      return answer;
    }
    answer.reached = true;
    if (ipp_attribute_t* a = cups_.ippFindAttribute(r.ipp, "printer-state", IPP_TAG_ENUM))
      answer.printerState = cups_.ippGetInteger(a, 0);
    if (ipp_attribute_t* a =
            cups_.ippFindAttribute(r.ipp, "printer-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < cups_.ippGetCount(a); ++i)
        if (const char* k = cups_.ippGetString(a, i, nullptr)) answer.reasons.emplace_back(k);
    }
    answer.listed = Strings(cups_, r.ipp, "document-format-supported");
    const PrinterMedia media = ReadMedia(cups_, r.ipp);
    if (format_.empty() || askedPassword_) ChooseFormat(answer.listed, media, answer);
    answer.format = format_;
    answer.takesDocument = !format_.empty();
    answer.wantsPassword = askedPassword_;
    const DocumentKind kind = KindOfFormat(format_);
    if (kind != DocumentKind::Raw) ChoosePageSetup(kind, media, answer.pages, answer.scaling);
    return answer;
  }

  IppJobReport AskJob(const IppJobTicket& ticket) override {
    IppJobReport report;
    if (!askHttp_) return report;
    static const char* const kWanted[] = {"job-id", "job-name", "job-k-octets-processed",
                                          "job-impressions-completed"};
    ipp_t* request = cups_.ippNewRequest(IPP_OP_GET_JOBS);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       uri_.c_str());
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       ticket.user.c_str());
    cups_.ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                       "not-completed");
    cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4,
                        nullptr, kWanted);
    Response r{cups_, cups_.cupsDoRequest(askHttp_, request, askResource_.c_str())};
    if (!Succeeded(cups_, r.ipp)) return report;
    // The newest job of this name is the one being sent.
    int newest = 0;
    IppJobReport job;
    int id = 0;
    bool named = false;
    auto endOfJob = [&] {
      if (named && id > newest) {
        newest = id;
        report = job;
        report.found = true;
      }
      job = IppJobReport{};
      id = 0;
      named = false;
    };
    for (ipp_attribute_t* a = cups_.ippFirstAttribute(r.ipp); a != nullptr;
         a = cups_.ippNextAttribute(r.ipp)) {
      const char* name = cups_.ippGetName(a);
      if (name == nullptr) {  // the separator between two jobs
        endOfJob();
        continue;
      }
      if (cups_.ippGetGroupTag(a) != IPP_TAG_JOB) continue;
      const std::string_view n(name);
      if (n == "job-id") id = cups_.ippGetInteger(a, 0);
      if (n == "job-name") {
        const char* value = cups_.ippGetString(a, 0, nullptr);
        named = value != nullptr && ticket.name == value;
      }
      if (n == "job-k-octets-processed") job.kOctets = cups_.ippGetInteger(a, 0);
      if (n == "job-impressions-completed") job.impressions = cups_.ippGetInteger(a, 0);
    }
    endOfJob();
    return report;
  }

  JobAnswer StartJob(const IppJobTicket& ticket) override {
    cups_.cupsSetPasswordCB2(NoPassword, nullptr);
    // A printer that begins its answer and never ends it must not hold the
    // print: the start gives up after kStartSilences answer times without a
    // byte (a printer just started again may be slow to answer at first).
    startSilences_ = 0;
    starting_ = true;
    struct Started {
      bool& flag;
      ~Started() { flag = false; }
    } started{starting_};
    if (!jobHttp_) jobHttp_ = Connect(jobResource_, true);
    if (!jobHttp_) return {};
    ipp_t* request = cups_.ippNewRequest(IPP_OP_PRINT_JOB);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       uri_.c_str());
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       ticket.user.c_str());
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                       ticket.name.c_str());
    const std::string format = !ticket.format.empty() ? ticket.format
                               : printer_.kind == NetworkPrinter::Kind::Queue
                                   ? "application/vnd.cups-raw"
                                   : "application/vnd.epson.escp";
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                       format.c_str());
    if (KindOfFormat(format) != DocumentKind::Raw) {
      // Drawn pages: on the sheet they were drawn for, unscaled when it is
      // the printer's own.
      if (!ticket.pages.media.empty())
        cups_.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr,
                           ticket.pages.media.c_str());
      if (!ticket.scaling.empty())
        cups_.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr,
                           ticket.scaling.c_str());
    }
    const http_status_t status =
        cups_.cupsSendRequest(jobHttp_, request, jobResource_.c_str(), CUPS_LENGTH_VARIABLE);
    cups_.ippDelete(request);
    if (status == HTTP_STATUS_CONTINUE) return {JobAnswer::Kind::Ok, 0, ""};
    // The printer answered before the document: its answer says why.
    JobAnswer answer = FromHttp(status);
    if (status == HTTP_STATUS_OK) {
      Response r{cups_, cups_.cupsGetResponse(jobHttp_, jobResource_.c_str())};
      answer = FromResponse(r.ipp);
      if (answer.kind == JobAnswer::Kind::Ok) answer.kind = JobAnswer::Kind::Lost;
    }
    Drop(jobHttp_);
    return answer;
  }

  bool Send(std::string_view bytes) override {
    if (!jobHttp_) return false;
    return cups_.cupsWriteRequestData(jobHttp_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  JobAnswer FinishJob() override {
    if (!jobHttp_) return {};
    Response r{cups_, cups_.cupsGetResponse(jobHttp_, jobResource_.c_str())};
    JobAnswer answer = r.ipp ? FromResponse(r.ipp) : FromHttp(cups_.httpGetStatus(jobHttp_));
    // A connection kept open between print runs could be closed by the
    // printer meanwhile: each job has its own.
    Drop(jobHttp_);
    return answer;
  }

  JobState AskJobState(int jobId) override {
    JobState state;
    if (!askHttp_) return state;
    static const char* const kWanted[] = {"job-state", "job-state-reasons"};
    ipp_t* request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                        nullptr, kWanted);
    Response r{cups_, cups_.cupsDoRequest(askHttp_, request, askResource_.c_str())};
    if (r.ipp == nullptr) return state;
    if (!Succeeded(cups_, r.ipp)) {
      // A job the printer no longer knows was printed and forgotten.
      if (cups_.ippGetStatusCode(r.ipp) == IPP_STATUS_ERROR_NOT_FOUND) state.state = 9;
      return state;
    }
    if (ipp_attribute_t* a = cups_.ippFindAttribute(r.ipp, "job-state", IPP_TAG_ENUM))
      state.state = cups_.ippGetInteger(a, 0);
    state.reasons = Strings(cups_, r.ipp, "job-state-reasons");
    return state;
  }

  void CancelJob(int jobId) override {
    if (!askHttp_) askHttp_ = Connect(askResource_, false);
    if (!askHttp_) return;
    Response r{cups_, cups_.cupsDoRequest(askHttp_, JobRequest(IPP_OP_CANCEL_JOB, jobId),
                                          askResource_.c_str())};
  }

  void DropJob() override { Drop(jobHttp_); }

  void Cancel() override { cancelled_ = true; }

 private:
  // Asks give up after the answer time, a job's start after kStartSilences
  // of them; a job's data waits while the printer holds the connection,
  // until the program ends.
  static int AskTimeout(http_t*, void*) { return 0; }
  static int JobTimeout(http_t*, void* self) {
    CupsLink& link = *static_cast<CupsLink*>(self);
    if (link.cancelled_) return 0;
    return !link.starting_ || ++link.startSilences_ < kStartSilences ? 1 : 0;
  }

  http_t* Connect(std::string& resource, bool forJob) {
    if (cancelled_) return nullptr;
    http_t* http = cups_.httpConnect2(host_.c_str(), port_, nullptr, AF_UNSPEC, encryption_, 1,
                                      kConnectMs, nullptr);
    resource = resource_;
    if (http == nullptr) return nullptr;
    if (forJob)
      cups_.httpSetTimeout(http, kAnswerSeconds, JobTimeout, this);
    else
      cups_.httpSetTimeout(http, kAnswerSeconds, AskTimeout, nullptr);
    return http;
  }

  void Drop(http_t*& http) {
    if (http) cups_.httpClose(http);
    http = nullptr;
  }

  // A request about one of the printer's jobs, by its number.
  ipp_t* JobRequest(ipp_op_t op, int jobId) {
    ipp_t* request = cups_.ippNewRequest(op);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       uri_.c_str());
    cups_.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups_.cupsUser());
    return request;
  }

  // How the printer answered a job: the number it gave the job, and a
  // refusal's words.
  JobAnswer FromResponse(ipp_t* response) {
    JobAnswer answer;
    if (response == nullptr) return answer;
    if (ipp_attribute_t* a = cups_.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
      answer.jobId = cups_.ippGetInteger(a, 0);
    const ipp_status_t status = cups_.ippGetStatusCode(response);
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
      answer.kind = JobAnswer::Kind::Ok;
    } else if (status == IPP_STATUS_ERROR_BUSY || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
               status == IPP_STATUS_ERROR_TOO_MANY_JOBS) {
      answer.kind = JobAnswer::Kind::Busy;
    } else if (status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL &&
               !WantsPassword(status)) {
      answer.kind = JobAnswer::Kind::Refused;
      answer.why = "the printer at " + QuotedSetting(uri_) + " refused the job (" +
                   cups_.ippErrorString(status);
      if (ipp_attribute_t* m = cups_.ippFindAttribute(response, "status-message", IPP_TAG_TEXT))
        if (const char* text = cups_.ippGetString(m, 0, nullptr))
          answer.why += ": " + std::string(text);
      answer.why += ")";
    }
    return answer;
  }

  JobAnswer FromHttp(http_status_t status) {
    JobAnswer answer;
    if (status == HTTP_STATUS_SERVICE_UNAVAILABLE) answer.kind = JobAnswer::Kind::Busy;
    if (status >= HTTP_STATUS_BAD_REQUEST && status < HTTP_STATUS_SERVER_ERROR &&
        status != HTTP_STATUS_UNAUTHORIZED && status != HTTP_STATUS_FORBIDDEN) {
      answer.kind = JobAnswer::Kind::Refused;
      answer.why = "the printer at " + QuotedSetting(uri_) + " refused the job (HTTP " +
                   std::to_string(int(status)) + ")";
    }
    return answer;
  }

  // The first format the printer lists and takes: a printer may list a
  // format that it then refuses, so each is tried with Validate-Job before
  // it is used.
  void ChooseFormat(const std::vector<std::string>& listed, const PrinterMedia& media,
                    IppAnswer& answer) {
    askedPassword_ = false;
    for (const std::string& format : DocumentCandidates(printer_, listed, media)) {
      ipp_t* request = cups_.ippNewRequest(IPP_OP_VALIDATE_JOB);
      cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                         uri_.c_str());
      cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                         cups_.cupsUser());
      cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                         format.c_str());
      Response r{cups_, cups_.cupsDoRequest(askHttp_, request, askResource_.c_str())};
      const ipp_status_t status = r.ipp ? cups_.ippGetStatusCode(r.ipp) : cups_.cupsLastError();
      if (WantsPassword(status) || cups_.httpGetStatus(askHttp_) == HTTP_STATUS_UNAUTHORIZED) {
        askedPassword_ = true;
        return;
      }
      if (status == IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED ||
          status == IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES)
        continue;
      if (r.ipp == nullptr) {
        // No answer in time: the format is learnt at the next ask.
        Drop(askHttp_);
        answer.reached = false;
        return;
      }
      format_ = format;
      return;
    }
  }

  const CupsLibrary& cups_;
  NetworkPrinter printer_;
  cups_dest_t* dest_ = nullptr;
  std::string host_;
  int port_ = 631;
  std::string resource_;
  std::string uri_;
  http_encryption_t encryption_ = HTTP_ENCRYPTION_IF_REQUESTED;
  std::string format_;  // asker thread only
  bool askedPassword_ = false;
  http_t* askHttp_ = nullptr;
  std::string askResource_;
  http_t* jobHttp_ = nullptr;
  std::string jobResource_;
  std::atomic<bool> cancelled_{false};
  // The job's connection is used on the sender's thread only.
  bool starting_ = false;  // a job's start waits for its answer
  int startSilences_ = 0;  // answer times it waited without a byte
};

}  // namespace

bool MakeCupsLink(const NetworkPrinter& printer, std::unique_ptr<IppLink>& out,
                  std::string& error) {
  const CupsLibrary* library = LoadCups(error);
  if (library == nullptr) {
    error = NoCupsMessage(error);
    return false;
  }
  const CupsLibrary& cups_ = *library;
  cups_.cupsSetPasswordCB2(NoPassword, nullptr);
  cups_dest_t* dest = nullptr;
  if (printer.kind == NetworkPrinter::Kind::Queue) {
    dest = cups_.cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.queue.c_str(), nullptr);
    if (dest == nullptr) {
      error = "QUILLET_PRINTER: the print system has no queue " + QuotedSetting(printer.queue) +
              " (" + cups_.cupsLastErrorString() + ")";
      return false;
    }
  }
  out = std::make_unique<CupsLink>(cups_, printer, dest);
  return true;
}

}  // namespace quillet
