// Which document a network printer is sent, and on what sheet drawn pages
// stand: from what the printer lists, with nothing asked of it here.
#include <algorithm>
#include <cmath>

#include "platform/printers/ipp_printer.h"

namespace quillet {

namespace {

constexpr const char* kEscp = "application/vnd.epson.escp";
constexpr const char* kOctets = "application/octet-stream";
constexpr const char* kQueueRaw = "application/vnd.cups-raw";
constexpr const char* kPdf = "application/pdf";
constexpr const char* kPwg = "image/pwg-raster";
constexpr const char* kUrf = "image/urf";

// Drawn rasters: a resolution near this one, as fine as a 9-pin head's dots
// need and no finer (a sheet's picture is held whole while it is drawn).
constexpr int kWantedDpi = 300;

struct Sheet {
  const char* media;  // the printer's name for it
  double width, height;
};
constexpr Sheet kSheets[] = {
    {"na_letter_8.5x11in", 8.5, 11},
    {"iso_a4_210x297mm", 210 / 25.4, 297 / 25.4},
};

bool Lists(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The listed resolution closest to the wanted one, the finer on a tie; 0
// when none is listed.
int Resolution(const std::vector<int>& listed) {
  int best = 0;
  for (int dpi : listed) {
    if (dpi <= 0) continue;
    if (best == 0 || std::abs(dpi - kWantedDpi) < std::abs(best - kWantedDpi) ||
        (std::abs(dpi - kWantedDpi) == std::abs(best - kWantedDpi) && dpi > best))
      best = dpi;
  }
  return best;
}

// The resolutions of urf-supported ("RS300-600").
std::vector<int> UrfResolutions(const std::vector<std::string>& urf) {
  std::vector<int> found;
  for (const std::string& k : urf) {
    if (k.rfind("RS", 0) != 0) continue;
    size_t at = 2;
    while (at < k.size()) {
      size_t end = k.find('-', at);
      if (end == std::string::npos) end = k.size();
      const std::string n = k.substr(at, end - at);
      if (!n.empty() && n.size() < 6 && n.find_first_not_of("0123456789") == std::string::npos)
        found.push_back(std::stoi(n));
      at = end + 1;
    }
  }
  return found;
}

bool RasterUsable(const PrinterMedia& media) {
  return Resolution(media.rasterResolutions) > 0 &&
         (Lists(media.rasterTypes, "black_1") || Lists(media.rasterTypes, "sgray_8"));
}

bool UrfUsable(const PrinterMedia& media) {
  return Lists(media.urf, "W8") && Resolution(UrfResolutions(media.urf)) > 0;
}

double Inches(int hundredthsOfMm) {
  return hundredthsOfMm / 2540.0;
}

}  // namespace

const char* DocumentMime(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Pdf:
      return kPdf;
    case DocumentKind::PwgRaster:
      return kPwg;
    case DocumentKind::Urf:
      return kUrf;
    case DocumentKind::Raw:
      break;
  }
  return "";
}

DocumentKind KindOfFormat(std::string_view format) {
  if (format == kPdf) return DocumentKind::Pdf;
  if (format == kPwg) return DocumentKind::PwgRaster;
  if (format == kUrf) return DocumentKind::Urf;
  return DocumentKind::Raw;
}

std::vector<std::string> DocumentCandidates(const NetworkPrinter& printer,
                                            const std::vector<std::string>& listed,
                                            const PrinterMedia& media) {
  if (printer.kind == NetworkPrinter::Kind::Queue) return {printer.drawn ? kPdf : kQueueRaw};
  std::vector<std::string> out;
  auto add = [&](const char* format, bool usable) {
    if (usable && Lists(listed, format)) out.emplace_back(format);
  };
  // The type that names these bytes comes first; the general one only when
  // asked for, as a printer that lists it may refuse ESC/P once the whole
  // job was sent.
  add(kEscp, !printer.drawn);
  add(kOctets, !printer.drawn && printer.raw);
  add(kPdf, true);
  add(kPwg, RasterUsable(media));
  add(kUrf, UrfUsable(media));
  return out;
}

void ChoosePageSetup(DocumentKind kind, const PrinterMedia& media, PageSetup& out,
                     std::string& scaling) {
  out.kind = kind;
  const Sheet* sheet = nullptr;
  const std::vector<std::string> offered =
      media.ready.empty() ? std::vector<std::string>{media.byDefault} : media.ready;
  for (const std::string& name : offered)
    for (const Sheet& s : kSheets)
      if (sheet == nullptr && name == s.media) sheet = &s;
  const bool matched = sheet != nullptr;
  out.media = matched ? sheet->media : "";
  out.width = matched ? sheet->width : 0;
  out.height = matched ? sheet->height : 0;
  const char* wanted = matched ? "none" : "fit";
  scaling = Lists(media.scaling, wanted) ? wanted : "";

  // The print line (8 inches) stands in the middle of the sheet, its first
  // line at the top edge: both move in as far as the printer's margins ask.
  // A fitted page is the printer's to place.
  out.offsetX = out.offsetY = 0;
  if (matched) {
    int left = media.leftMargin, top = media.topMargin;
    for (const PrinterMedia::Margins& m : media.margins) {
      if (m.media != sheet->media) continue;
      left = m.left;
      top = m.top;
      break;
    }
    const double centred = (sheet->width - 8) / 2;
    if (left > 0 && Inches(left) > centred)
      out.offsetX = std::ceil((Inches(left) - centred) * 100) / 100;
    if (top > 0) out.offsetY = std::ceil(Inches(top) * 100) / 100;
  }

  if (kind == DocumentKind::PwgRaster) {
    out.dotsPerInch = Resolution(media.rasterResolutions);
    out.oneBit = Lists(media.rasterTypes, "black_1");
  } else if (kind == DocumentKind::Urf) {
    out.dotsPerInch = Resolution(UrfResolutions(media.urf));
    out.oneBit = false;
  }
}

}  // namespace quillet
