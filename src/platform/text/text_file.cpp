// Text files: a line reader over 64 KiB blocks with the DOS line
// conventions (CR, CR LF, and the host's lone LF end a line; Ctrl-Z or the
// physical end ends the text), a buffered writer that reports each write's
// IoCode, and the register of files to erase when the program ends. A UTF-8
// file's blocks are converted to code page 437 as they are read: CR, LF and
// Ctrl-Z are ASCII and never part of a longer sequence, so the line
// conventions hold on the converted text unchanged. A file in a named
// character set is decoded into UTF-8 through iconv first, so its line ends
// are found in its characters, whatever bytes the set spells them with.
#include "platform/text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/host_paths.h"
#include "platform/os/host_io.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/text/byte_scan.h"
#include "platform/text/charset.h"
#include "platform/text/read_ahead.h"
#include "platform/text/utf8.h"

namespace quillet {

namespace {

constexpr size_t kBlock = 64 * 1024;
// Blocks of a regular file read ahead of the reader, for a file of more
// than that many blocks (a smaller one is read before a thread would start).
constexpr size_t kReadAhead = 8;
// The bytes after a block's end that the line-feed search may look at.
constexpr size_t kPad = 16;
constexpr uint8_t kCR = 13, kLF = 10, kCtrlZ = 26;

}  // namespace

struct TextInput::Impl {
  std::string name;
  std::string listedHostName;  // the host name the listing showed for it
  HeldFile held;               // the file the name reached at its first opening
  int fd = -1;
  TextEncoding encoding = TextEncoding::Cp437;
  TextEncoding reading = TextEncoding::Cp437;  // the encoding of the open file
  bool choosing = false;   // the auto choice is still to be made, at the next block above 127
  off_t offset = 0;        // the bytes read from the open file so far
  off_t sizeAtOpen = 0;    // its size when it was opened
  int64_t faultFrom = -1;  // tests: reads from this byte on fail
  TextEnding ending = TextEnding::Whole;
  Utf8ToCp437 converter;
  // A file in a named character set: its blocks are decoded into UTF-8
  // (decoded) first, then converted as a UTF-8 file's are.
  std::unique_ptr<CharsetDecoder> decoder;
  std::string decoderCharset;  // the character set decoder reads
  std::string decoded;
  std::vector<uint8_t> raw;  // a decoded file's block before its conversion
  std::vector<uint8_t> buf;
  size_t pos = 0, len = 0;
  bool physicalEnd = false;  // read() found the end (or failed)
  bool ctrlZ = false;        // a Ctrl-Z ended the text
  // Where the next Ctrl-Z of the block is (len when there is none).
  size_t nextCtrlZ = 0;
  bool ctrlZValid = false;

  bool readAhead = false;  // the open file is a large regular file
  std::unique_ptr<ReadAhead> ahead;

  void CloseFd() {
    if (ahead) ahead->Drop();
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  // The next block of the file into to (a buffer of at least kBlock bytes,
  // which may be traded for another as large); its length, 0 at the end,
  // -1 on failure.
  ssize_t ReadBlock(std::vector<uint8_t>& to) {
    if (faultFrom >= 0 && offset >= faultFrom) {
      errno = EIO;
      return -1;
    }
    ssize_t n;
    if (readAhead) {
      if (!ahead) ahead = std::make_unique<ReadAhead>(kBlock, kBlock + kPad, kReadAhead);
      n = ahead->Read(fd, offset, to);
    } else {
      do {
        n = ::read(fd, to.data(), kBlock);
      } while (n < 0 && errno == EINTR);
    }
    if (n > 0 && faultFrom >= 0 && offset + n > faultFrom) n = faultFrom - offset;
    if (n > 0) offset += n;
    return n;
  }

  // The end of the reading, from the last read's result: a failure, or an
  // end short of the size the file had when it was opened, is no end of the
  // text that the readers may take as the file's own.
  void NoteEnd(ssize_t n) {
    physicalEnd = true;
    if (n < 0)
      ending = TextEnding::ReadFailed;
    else if (offset < sizeAtOpen)
      ending = TextEnding::Shrank;
  }

  // The auto rule on the file from start on, read on its own (the read
  // position stays): a byte-order mark at the file's start, or every byte
  // from start on in a valid sequence, none cut at the end, and one above
  // 127. Bytes before start are taken to be ASCII.
  bool Utf8From(off_t start) const {
    // Blocks of the line reader's size, which stay in the cache while they
    // are looked at: a plain ASCII file is passed over at the speed of the
    // reads (a block of 1 MiB made the pass three times as slow).
    std::vector<uint8_t> block(kBlock);
    Utf8Validator validator;
    for (off_t at = start;;) {
      const ssize_t n = ReadAt(fd, block.data(), block.size(), at);
      if (n < 0) return false;
      if (n == 0) break;
      if (at == 0 && StartsWithByteOrderMark(std::string_view(
                         reinterpret_cast<const char*>(block.data()), static_cast<size_t>(n))))
        return true;
      validator.Feed(block.data(), static_cast<size_t>(n));
      if (validator.Failed()) return false;
      at += n;
    }
    return validator.Valid() && validator.SawHighByte();
  }

  // The choice made at the first block (n bytes in buf) that holds a byte
  // above 127; a UTF-8 file's block is converted in place of its bytes.
  // False when the converted block gives no byte (more are read then).
  bool Choose(size_t n) {
    choosing = false;
    if (!Utf8From(offset - static_cast<off_t>(n))) return true;
    encoding = reading = TextEncoding::Utf8;
    MakeConversionRoom();
    std::memcpy(raw.data(), buf.data(), n);
    len = converter.Convert(raw.data(), n, buf.data());
    return len > 0;
  }

  // A block of raw bytes, and its conversion (the bytes in buf are kept).
  void MakeConversionRoom() {
    if (raw.size() < kBlock) raw.resize(kBlock);
    if (buf.size() < Utf8ToCp437::MaxOutput(kBlock) + kPad)
      buf.resize(Utf8ToCp437::MaxOutput(kBlock) + kPad);
  }

  // Makes at least one byte available; false at the end of the text.
  bool Fill() {
    if (ctrlZ) return false;
    if (pos < len) return true;
    return Refill();
  }

  // Fill when the block is used up: reads the next one.
  bool Refill() {
    if (physicalEnd || fd < 0) return false;
    if (reading.kind != TextEncoding::Cp437) return FillConverted();
    if (buf.size() < kBlock + kPad) buf.resize(kBlock + kPad);
    const ssize_t n = ReadBlock(buf);
    pos = 0;
    len = n > 0 ? static_cast<size_t>(n) : 0;
    ctrlZValid = false;
    if (n <= 0) {
      // The text ends here; Ending tells the readers whether it was the
      // file's end.
      NoteEnd(n);
      return false;
    }
    if (choosing && HasHighByte(buf.data(), len) && !Choose(len)) return FillConverted();
    return true;
  }

  // Fill for a UTF-8 file, or one in a named character set: blocks are read
  // and converted until one gives a byte (a block may hold only the start of
  // a sequence, or only marks that print as nothing); at the physical end a
  // cut sequence's bytes come out as "?".
  bool FillConverted() {
    MakeConversionRoom();
    pos = 0;
    ctrlZValid = false;
    for (;;) {
      const ssize_t n = ReadBlock(raw);
      const bool end = n <= 0;
      const uint8_t* in = raw.data();
      size_t size = end ? 0 : static_cast<size_t>(n);
      if (reading.kind == TextEncoding::Named) {
        decoded.clear();
        if (end)
          decoder->Finish(decoded);
        else
          decoder->Convert(in, size, decoded);
        in = reinterpret_cast<const uint8_t*>(decoded.data());
        size = decoded.size();
        if (buf.size() < Utf8ToCp437::MaxOutput(size) + kPad)
          buf.resize(Utf8ToCp437::MaxOutput(size) + kPad);
      }
      len = converter.Convert(in, size, buf.data());
      if (end) {
        NoteEnd(n);
        len += converter.Finish(buf.data() + len);
        return len > 0;
      }
      if (len > 0) return true;
    }
  }

  // The position of the next CR, LF or Ctrl-Z at or after pos in the block:
  // the Ctrl-Z (seldom there at all) is looked up once a block, or again
  // when pos has passed it, and the line end is searched up to it.
  size_t NextStop() {
    const uint8_t* base = buf.data();
    return static_cast<size_t>(FindLineEndInPadded(base + pos, base + NextCtrlZ()) - base);
  }

  // The position of the next Ctrl-Z at or after pos in the block (len when
  // there is none).
  size_t NextCtrlZ() {
    if (!ctrlZValid || nextCtrlZ < pos) {
      const void* hit = std::memchr(buf.data() + pos, kCtrlZ, len - pos);
      nextCtrlZ = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - buf.data()) : len;
      ctrlZValid = true;
    }
    return nextCtrlZ;
  }

  // The block's bytes from pos up to stop, moved past.
  std::string_view TakeUpTo(size_t stop) {
    std::string_view piece(reinterpret_cast<const char*>(buf.data() + pos), stop - pos);
    pos = stop;
    return piece;
  }

  // True when the text has ended here; a Ctrl-Z ends it for good.
  bool AtEnd() {
    if (!Fill()) return true;
    if (buf[pos] == kCtrlZ) {
      ctrlZ = true;
      return true;
    }
    return false;
  }

  // Moves over the line end at pos (CR with the LF after it, or a lone LF).
  void PassLineEnd() {
    if (AtEnd()) return;
    uint8_t c = buf[pos];
    if (c == kLF) {
      ++pos;
    } else if (c == kCR) {
      ++pos;
      if (Fill() && buf[pos] == kLF) ++pos;
    }
  }

  // Copies the line's characters from pos up to its end, at most room more
  // of them into line (when line is not null), and skips the rest.
  void TakeLine(std::string* line, size_t room) {
    while (Fill()) {
      size_t stop = NextStop();
      if (line != nullptr && room > 0) {
        size_t take = std::min(room, stop - pos);
        line->append(reinterpret_cast<const char*>(buf.data() + pos), take);
        room -= take;
      }
      pos = stop;
      if (pos < len) break;  // a line end or a Ctrl-Z
    }
    PassLineEnd();
  }
  // Closed and back at the start, before an opening: nothing of the last
  // reading stays.
  void Restart(int64_t fromByte) {
    CloseFd();
    pos = len = 0;
    physicalEnd = ctrlZ = false;
    ctrlZValid = false;
    reading = encoding;
    offset = 0;
    converter = Utf8ToCp437{};
    if (reading.kind == TextEncoding::Named) {
      if (!decoder || decoderCharset != reading.name) {
        decoder = std::make_unique<CharsetDecoder>(reading.name);
        decoderCharset = reading.name;
      }
      decoder->Restart();
    }
    ending = TextEnding::Whole;
    faultFrom = fromByte;
  }
};

TextInput::TextInput() : impl_(std::make_unique<Impl>()) {}
TextInput::~TextInput() {
  if (impl_) impl_->CloseFd();
}
TextInput::TextInput(TextInput&&) noexcept = default;
TextInput& TextInput::operator=(TextInput&& other) noexcept {
  if (this != &other) {
    if (impl_) impl_->CloseFd();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

void TextInput::Assign(std::string_view dosName, std::string_view hostName) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  impl_->CloseFd();
  impl_->name = std::string(dosName);
  impl_->listedHostName = std::string(hostName);
  impl_->held = HeldFile{};
  impl_->encoding = TextEncoding::Cp437;
  impl_->choosing = false;
}

void TextInput::SetEncoding(TextEncoding encoding) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  impl_->encoding = encoding;
  impl_->choosing = false;
}

TextEncoding TextInput::Encoding() const {
  return impl_ ? impl_->encoding : TextEncoding::Cp437;
}

bool TextInput::LooksLikeUtf8() {
  return impl_ && impl_->fd >= 0 && impl_->Utf8From(0);
}

std::optional<TextEncoding> TextInput::EncodingFromFirstBlock() {
  if (!impl_ || impl_->fd < 0) return TextEncoding::Cp437;
  std::vector<uint8_t> block(kBlock);
  const ssize_t n = ReadAt(impl_->fd, block.data(), block.size(), 0);
  if (n < 0) return TextEncoding::Cp437;
  if (!HasHighByte(block.data(), static_cast<size_t>(n))) return std::nullopt;
  return LooksLikeUtf8() ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

std::string TextInput::FirstLineDecoded(const std::string& charset, size_t maxBytes, bool& ended) {
  ended = true;
  if (!impl_ || impl_->fd < 0) return {};
  std::vector<uint8_t> block(kBlock);
  const ssize_t n = ReadAt(impl_->fd, block.data(), block.size(), 0);
  if (n < 0) return {};
  // A first block of the reader's size holds far more than the sample's
  // characters; a file that ends within it ends the line too.
  std::string line;
  CharsetDecoder decoder(charset);
  decoder.Convert(block.data(), static_cast<size_t>(n), line);
  if (static_cast<size_t>(n) < block.size()) decoder.Finish(line);
  const size_t stop = line.find_first_of(std::string_view("\r\n\x1a", 3));
  ended = stop != std::string::npos || static_cast<size_t>(n) < block.size();
  if (stop != std::string::npos) line.resize(stop);
  if (line.size() > maxBytes) {
    line.resize(maxBytes);
    ended = false;
  }
  return line;
}

void TextInput::ChooseEncodingWhileReading() {
  if (!impl_) impl_ = std::make_unique<Impl>();
  impl_->encoding = TextEncoding::Cp437;
  impl_->choosing = true;
}

bool TextInput::EncodingUndecided() const {
  return impl_ && impl_->choosing;
}

TextEncoding TextInput::SettleEncoding() {
  if (!impl_) return TextEncoding::Cp437;
  Impl& f = *impl_;
  if (f.choosing && f.fd >= 0 && f.Utf8From(f.offset)) f.encoding = TextEncoding::Utf8;
  f.choosing = false;
  return f.encoding;
}

const std::string& TextInput::Name() const {
  static const std::string kNone;
  return impl_ ? impl_->name : kNone;
}

const HeldFile& TextInput::Held() const {
  static const HeldFile kNone;
  return impl_ ? impl_->held : kNone;
}

void TextInput::Hold(const HeldFile& file) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  impl_->held = file;
}

HeldFile HoldHostFile(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return HeldFile{hostPath, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                  true};
}

IoCodes TextInput::Reset(Platform& p) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  Impl& f = *impl_;
  f.Restart(State(p).disk.readFaultFrom);
  // A held file by its host path; a name by the directory as it is now.
  std::string host = f.held.hostPath;
  if (!f.held.known) {
    HostPath path = MapDosPath(p, f.name, f.listedHostName);
    if (path.code != IoCodes::Ok) return State(p).ioCode = path.code;
    host = std::move(path.host);
  }
  return State(p).ioCode = Open(host, &State(p).printer);
}

IoCodes TextInput::ResetHeld(const PrinterChannel* printer) {
  if (!impl_ || !impl_->held.known) return IoCodes::FileNotFound;
  impl_->Restart(-1);
  return Open(impl_->held.hostPath, printer);
}

IoCodes TextInput::Open(const std::string& host, const PrinterChannel* printer) {
  Impl& f = *impl_;
  int fd;
  // Opened without waiting, so that a FIFO put in the file's place cannot
  // hold the program at the open.
  do {
    fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoCodeFromErrno(errno, HostOp::Open);
  struct stat st;
  IoCodes refused = IoCodes::Ok;
  if (fstat(fd, &st) != 0) {
    refused = IoCodeFromErrno(errno, HostOp::Open);
  } else if (!S_ISREG(st.st_mode)) {
    // A directory, a FIFO, a device (a link to /dev/zero): only a regular
    // file has an end that reading reaches.
    refused = IoCodes::AccessDenied;
  } else if (f.held.known && (static_cast<uint64_t>(st.st_dev) != f.held.device ||
                              static_cast<uint64_t>(st.st_ino) != f.held.inode)) {
    refused = IoCodes::FileNotFound;  // the chosen file is gone; another stands there
  } else if (printer != nullptr && printer->Captures(static_cast<uint64_t>(st.st_dev),
                                                     static_cast<uint64_t>(st.st_ino))) {
    // The printer's own capture file is never read to be printed: it would
    // grow with every line read from it.
    refused = IoCodes::AccessDenied;
  }
  if (refused != IoCodes::Ok) {
    ::close(fd);
    return refused;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!f.held.known)
    f.held =
        HeldFile{host, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
  f.fd = fd;
  f.sizeAtOpen = st.st_size;
  f.readAhead = st.st_size > static_cast<off_t>(kReadAhead * kBlock);
  return IoCodes::Ok;
}

int64_t TextInput::SizeAtOpen() const {
  return impl_ ? static_cast<int64_t>(impl_->sizeAtOpen) : 0;
}

TextEnding TextInput::Ending() const {
  return impl_ ? impl_->ending : TextEnding::Whole;
}

bool TextInput::IsOpen() const {
  return impl_ && impl_->fd >= 0;
}

void TextInput::Close() {
  if (!impl_) return;
  impl_->CloseFd();
  impl_->pos = impl_->len = 0;
  impl_->physicalEnd = true;
}

bool TextInput::Eof() {
  return !impl_ || impl_->AtEnd();
}

bool TextInput::Eoln() {
  if (!impl_ || impl_->AtEnd()) return true;
  uint8_t c = impl_->buf[impl_->pos];
  return c == kCR || c == kLF;
}

uint8_t TextInput::ReadChar() {
  if (!impl_ || impl_->AtEnd()) return kCtrlZ;
  return impl_->buf[impl_->pos++];
}

std::string_view TextInput::ReadLinePiece() {
  if (!impl_ || impl_->AtEnd()) return {};
  return impl_->TakeUpTo(impl_->NextStop());
}

std::string_view TextInput::ReadPiece() {
  if (!impl_ || impl_->AtEnd()) return {};
  return impl_->TakeUpTo(impl_->NextCtrlZ());
}

void TextInput::ReadLn() {
  if (impl_) impl_->TakeLine(nullptr, 0);
}

void TextInput::ReadLine(std::string& line, size_t maxLength) {
  line.clear();
  if (impl_) impl_->TakeLine(&line, maxLength);
}

struct TextOutput::Impl {
  int fd = -1;
  FileId id;
  std::string buf;
  IoCodes error = IoCodes::Ok;  // the first failure; every later write reports it too

  IoCodes Flush() {
    if (error == IoCodes::Ok) error = WriteAll(fd, buf).code;
    buf.clear();
    return error;
  }

  IoCodes Put(std::string_view text) {
    if (fd < 0) return IoCodes::FileNotOpen;
    if (error != IoCodes::Ok) return error;
    buf.append(text);
    if (buf.size() >= kBlock) return Flush();
    return IoCodes::Ok;
  }
};

TextOutput::TextOutput() : impl_(std::make_unique<Impl>()) {}

TextOutput::~TextOutput() {
  (void)Close();
}

IoCodes TextOutput::Create(Platform& p, std::string_view dosName) {
  (void)Close();
  HostPath path = MapDosPath(p, dosName);
  if (path.code != IoCodes::Ok && path.code != IoCodes::FileNotFound)
    return State(p).ioCode = path.code;
  return State(p).ioCode = CreateHost(path.host);
}

IoCodes TextOutput::CreateHost(const std::string& hostPath) {
  (void)Close();
  int fd;
  // Always a new file, never through a symbolic link: the work file's name
  // is fixed and known, so neither a link planted there nor another run's
  // work file (nor the operator's own file of that name) is ever truncated.
  // O_NONBLOCK: a FIFO at the name must not hold the program at the open.
  do {
    fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoCodeFromErrno(errno, HostOp::Write);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  impl_->id = FileId{};
  impl_->fd = fd;
  impl_->buf.clear();
  impl_->error = IoCodes::Ok;
  return IoCodes::Ok;
}

bool TextOutput::IsOpen() const {
  return impl_->fd >= 0;
}

FileId TextOutput::Id() const {
  return impl_->id;
}

IoCodes TextOutput::Write(std::string_view text) {
  return impl_->Put(text);
}

IoCodes TextOutput::WriteChar(uint8_t c) {
  char ch = static_cast<char>(c);
  return impl_->Put(std::string_view(&ch, 1));
}

IoCodes TextOutput::WriteLineEnd() {
  return impl_->Put("\r\n");
}

IoCodes TextOutput::Close() {
  if (impl_->fd < 0) return IoCodes::FileNotOpen;
  IoCodes code = impl_->Flush();
  struct stat st;
  impl_->id = fstat(impl_->fd, &st) == 0 ? FileIdOf(st) : FileId{};
  if (::close(impl_->fd) != 0 && code == IoCodes::Ok && errno != EINTR)
    code = IoCodeFromErrno(errno, HostOp::Write);
  impl_->fd = -1;
  return code;
}

namespace {

// The host path of a DOS name for the register of temporary files, which
// leaves IoCode as it was: it is no file operation of its own.
bool TemporaryHostPath(Platform& p, std::string_view dosName, std::string& host) {
  const IoCodes saved = State(p).ioCode;
  const IoCodes code = ResolveDosPath(p, dosName, host);
  State(p).ioCode = saved;
  return code == IoCodes::Ok;
}

}  // namespace

bool ReachesFile(Platform& p, std::string_view dosName, const HeldFile& file) {
  if (!file.known) return false;
  const HostPath path = MapDosPath(p, dosName);
  return path.code == IoCodes::Ok && HostReachesFile(path.host, file);
}

bool HostReachesFile(const std::string& hostPath, const HeldFile& file) {
  struct stat st;
  return file.known && stat(hostPath.c_str(), &st) == 0 &&
         static_cast<uint64_t>(st.st_dev) == file.device &&
         static_cast<uint64_t>(st.st_ino) == file.inode;
}

void SetReadFault(Platform& p, int64_t fromByte) {
  State(p).disk.readFaultFrom = fromByte < 0 ? -1 : fromByte;
}

void RegisterTemporaryFile(Platform& p, std::string_view dosName) {
  std::string host;
  if (!TemporaryHostPath(p, dosName, host)) return;
  State(p).disk.temporaryFiles.Add(host);
}

void UnregisterTemporaryFile(Platform& p, std::string_view dosName) {
  std::string host;
  if (!TemporaryHostPath(p, dosName, host)) return;
  State(p).disk.temporaryFiles.Remove(host);
}

}  // namespace quillet
