/*
 * Implements TTextFile's reading and writing over three backends: a text in memory (text_), a
 * stdio FILE for reading and appending, and a TSafeFile for Rewrite of a disk file. Open picks the
 * backend and sets mode_, and every read or write entry point first checks mode_ through
 * CheckInput or CheckOutput. Reads go through Pending and Peek, which expose the unread bytes of
 * text_ or of the current chunk in buf_ and refill it on demand, so callers advance pos_
 * themselves after peeking. Every write ends in Emit, and every error leaves through Fail, which
 * throws EInOutError.
 */
#include "vrx/host/TextFile.h"

#include "vrx/host/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vrx {

namespace {

// Bytes read per fread into buf_; a line or a number may span two chunks, so the readers refill
// through Pending as they go.
constexpr size_t kChunk = 64 * 1024;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes an int so the -1 that Peek returns at the end is not a separator, which stops the skipping
// loops at the end of the input.
bool IsSeparator(int c) {
  return c >= 0 && c <= ' ';
}

}  // namespace

// ---- life cycle ---------------------------------------------------------

TTextFile::TTextFile() = default;

TTextFile::TTextFile(const std::string& FileName) {
  AssignFile(FileName);
}

TTextFile::TTextFile(TTextFile&& other) noexcept {
  *this = std::move(other);
}

TTextFile& TTextFile::operator=(TTextFile&& other) noexcept {
  if (this == &other) return *this;
  if (file_) std::fclose(file_);
  // What this object has written is kept, as its destructor would keep it.
  if (save_ && std::uncaught_exceptions() <= unwinding_) save_->Commit();
  save_.reset();
  fileName_ = std::move(other.fileName_);
  inMemory_ = other.inMemory_;
  assigned_ = other.assigned_;
  text_ = std::move(other.text_);
  mode_ = other.mode_;
  file_ = std::exchange(other.file_, nullptr);
  save_ = std::move(other.save_);
  unwinding_ = other.unwinding_;
  buf_ = std::move(other.buf_);
  pos_ = other.pos_;
  lineBreak_ = std::move(other.lineBreak_);
  // The moved-from object is left closed and unassigned, so its destructor and later calls find
  // nothing to close; its file_ and save_ were already emptied above.
  other.mode_ = TTextFileMode::fmClosed;
  other.assigned_ = false;
  return *this;
}

TTextFile::~TTextFile() {
  if (file_) std::fclose(file_);
  // unwinding_ is the count of exceptions in flight at Rewrite; a higher count now means this
  // destructor runs during an unwinding that began later, so the save is not committed.
  if (save_ && std::uncaught_exceptions() <= unwinding_) save_->Commit();
  // Otherwise the save's destructor drops the temporary file.
}

TTextFile TTextFile::FromText(std::string Text) {
  TTextFile f;
  f.AssignText(std::move(Text));
  f.Reset();
  return f;
}

void TTextFile::Fail(int32_t code, const std::string& message) {
  const int err = errno;  // before anything below can change it
  std::string text = message;
  const bool diskError = code == 100 || code == 101;
  // Only codes 100 and 101 get the system's error text, and the file name is added only when the
  // message lacks it, so "File not found: a.txt" is thrown unchanged.
  if (inMemory_) {
    text += " (text in memory)";
  } else if (!fileName_.empty() && message.find(fileName_) == std::string::npos) {
    text += " (\"" + fileName_ + "\"";
    if (diskError && err != 0) text += std::string(": ") + std::strerror(err);
    text += ")";
  }
  throw EInOutError(text, code);
}

void TTextFile::FailNumber() {
  Fail(106, "Invalid numeric format");
}

void TTextFile::AssignFile(const std::string& FileName) {
  // CloseFile runs before the name changes, so a pending save is committed (and may throw 101) for
  // the old file.
  CloseFile();
  fileName_ = FileName;
  inMemory_ = false;
  assigned_ = true;
  text_.clear();
}

void TTextFile::AssignText(std::string Text) {
  CloseFile();
  fileName_.clear();
  inMemory_ = true;
  assigned_ = true;
  text_ = std::move(Text);
}

void TTextFile::Open(TTextFileMode mode, const char* how) {
  if (!assigned_) Fail(102, "File not assigned");
  CloseFile();
  buf_.clear();
  pos_ = 0;
  if (!inMemory_) {
    std::error_code ec;
    // A directory is refused up front with code 5 rather than left to the open call.
    if (std::filesystem::is_directory(fileName_, ec))
      Fail(5, "File access denied: " + fileName_ + " is a directory");
    // Cleared so an errno left by earlier calls is not taken for this open's failure.
    errno = 0;
    if (how == nullptr) {
      // how is null only from Rewrite: the text is written through a TSafeFile and put in place by
      // CloseFile.
      auto save = std::make_unique<TSafeFile>();
      if (!save->Open(fileName_)) FailOpen(save->Error(), mode);
      save_ = std::move(save);
      // Recorded so the destructor can tell an exception that starts after this point from one
      // already unwinding when Rewrite ran.
      unwinding_ = std::uncaught_exceptions();
    } else {
      file_ = std::fopen(fileName_.c_str(), how);
      if (!file_) FailOpen(errno, mode);
    }
  }
  // Reached only after a successful open; every failure above throws while the object is still
  // closed by the CloseFile call.
  mode_ = mode;
}

void TTextFile::FailOpen(int err, TTextFileMode mode) {
  // ENOENT while reading means the file is missing (2); when writing the file would be created, so
  // it means a missing directory (3).
  if (err == ENOENT) {
    if (mode == TTextFileMode::fmInput) Fail(2, "File not found: " + fileName_);
    Fail(3, "Path not found: " + fileName_);
  }
  if (err == EACCES || err == EPERM || err == EROFS) Fail(5, "File access denied: " + fileName_);
  // Any other failure uses the errno value itself as the error code.
  Fail(err, "Cannot open file " + fileName_ + ": " + std::strerror(err));
}

void TTextFile::Reset() {
  Open(TTextFileMode::fmInput, "rb");
}

// A disk file is saved through a temporary file (no fopen mode).
void TTextFile::Rewrite() {
  Open(TTextFileMode::fmOutput, nullptr);
  // Open leaves text_ alone, so a text in memory is emptied here; Append keeps it and Emit adds
  // after it.
  if (inMemory_) text_.clear();
}

void TTextFile::Append() {
  if (assigned_ && !inMemory_) {
    std::error_code ec;
    // Checked because mode "ab" would otherwise create a missing file instead of reporting code 2.
    if (!std::filesystem::exists(fileName_, ec)) Fail(2, "File not found: " + fileName_);
  }
  Open(TTextFileMode::fmOutput, "ab");
}

// Closing a file that is not open does nothing, so cleanup code may call
// it unconditionally.
void TTextFile::CloseFile() {
  if (mode_ == TTextFileMode::fmClosed) return;
  const bool writing = mode_ == TTextFileMode::fmOutput;
  // Marked closed before anything can throw, so a failed close still leaves the object closed and
  // a repeated CloseFile does nothing.
  mode_ = TTextFileMode::fmClosed;
  buf_.clear();
  pos_ = 0;
  if (file_) {
    const int rc = std::fclose(file_);
    file_ = nullptr;
    // A close error counts only when writing; one after reading is ignored.
    if (rc != 0 && writing) Fail(101, "Disk write error");
  }
  if (save_) {
    // Moved out first so save_ is empty even when Commit fails; the TSafeFile is destroyed on
    // leaving the block.
    const std::unique_ptr<TSafeFile> save = std::move(save_);
    if (!save->Commit()) Fail(101, "Disk write error: " + save->ErrorText());
  }
}

void TTextFile::Flush() {
  CheckOutput();
  // For a text in memory neither file_ nor save_ is set, so Flush only checks the mode.
  if (file_ && std::fflush(file_) != 0) Fail(101, "Disk write error");
  if (save_ && !save_->Flush()) Fail(101, "Disk write error: " + save_->ErrorText());
}

void TTextFile::CheckInput() {
  if (mode_ == TTextFileMode::fmClosed) Fail(103, "File not open");
  if (mode_ != TTextFileMode::fmInput) Fail(104, "File not open for input");
}

void TTextFile::CheckOutput() {
  if (mode_ == TTextFileMode::fmClosed) Fail(103, "File not open");
  if (mode_ != TTextFileMode::fmOutput) Fail(105, "File not open for output");
}

// ---- reading ------------------------------------------------------------

bool TTextFile::Fill() {
  // A text in memory is all in text_ already, so there is never more to read.
  if (inMemory_) return false;
  buf_.resize(kChunk);
  // A short read is normal at the end of the file; only a zero read with the error flag set is
  // reported.
  const size_t n = std::fread(buf_.data(), 1, kChunk, file_);
  buf_.resize(n);
  pos_ = 0;
  if (n == 0 && std::ferror(file_)) Fail(100, "Disk read error");
  return n > 0;
}

// The bytes not yet taken: the rest of the chunk in hand (the next one when
// it is used up) or of the text; empty at the end.
std::string_view TTextFile::Pending() {
  if (inMemory_)
    return pos_ < text_.size() ? std::string_view(text_).substr(pos_) : std::string_view();
  // pos_ at the end of buf_ means the chunk is used up; Fill replaces it and resets pos_ to 0, so
  // the view starts at the new chunk.
  if (pos_ >= buf_.size() && !Fill()) return {};
  return std::string_view(buf_).substr(pos_);
}

// The next byte (0..255) without taking it, or -1 at the end.
int TTextFile::Peek() {
  const std::string_view rest = Pending();
  return rest.empty() ? -1 : static_cast<unsigned char>(rest.front());
}

bool TTextFile::Eof() {
  CheckInput();
  return Peek() < 0;
}

bool TTextFile::Eoln() {
  CheckInput();
  const int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

bool TTextFile::SeekEof() {
  CheckInput();
  while (IsSeparator(Peek())) ++pos_;
  return Peek() < 0;
}

bool TTextFile::SeekEoln() {
  CheckInput();
  for (int c = Peek(); c == ' ' || c == '\t'; c = Peek()) ++pos_;
  return Eoln();
}

void TTextFile::Read(char& C) {
  CheckInput();
  const int c = Peek();
  if (c < 0) {
    C = '\x1A';
    return;
  }
  C = static_cast<char>(c);
  ++pos_;
}

// Takes the bytes up to the end of the line (not its break), a run at a
// time rather than a byte at a time, adding them to into when given.
void TTextFile::TakeToLineEnd(std::string* into) {
  for (std::string_view rest = Pending(); !rest.empty(); rest = Pending()) {
    // npos (no break in this run) becomes the run's length, so the whole run is taken and the loop
    // moves on to the next chunk.
    const size_t n = std::min(rest.find_first_of("\r\n"), rest.size());
    if (into) into->append(rest.data(), n);
    pos_ += n;
    if (n < rest.size()) return;
  }
}

void TTextFile::Read(std::string& S) {
  CheckInput();
  S.clear();
  TakeToLineEnd(&S);
}

void TTextFile::ReadLn() {
  CheckInput();
  TakeToLineEnd(nullptr);
  const int c = Peek();
  if (c < 0) return;
  ++pos_;
  // The second Peek may refill the buffer, so a CR ending one chunk and an LF starting the next
  // are still taken as one CR LF break.
  if (c == '\r' && Peek() == '\n') ++pos_;
}

std::string TTextFile::NumberToken() {
  CheckInput();
  while (IsSeparator(Peek())) ++pos_;
  if (Peek() < 0) Fail(100, "Read beyond end of file");
  std::string token;
  // Bytes of 128 and above are not separators and join the token; the loop ends at a separator or
  // at the end (-1).
  for (int c = Peek(); c > ' '; c = Peek()) {
    token += static_cast<char>(c);
    ++pos_;
  }
  return token;
}

void TTextFile::ReadIntegerText(bool& negative, uint64_t& magnitude) {
  const std::string tok = NumberToken();
  size_t i = 0;
  negative = false;
  // The token is never empty, so tok[0] exists; a lone sign, a lone "$" or "-$" leaves nothing and
  // fails at the check below.
  if (tok[i] == '+' || tok[i] == '-') negative = tok[i++] == '-';
  const bool hex = i < tok.size() && tok[i] == '$';
  if (hex) ++i;
  if (i == tok.size()) FailNumber();
  const uint64_t base = hex ? 16 : 10;
  uint64_t value = 0;
  for (; i < tok.size(); ++i) {
    const int d = hex ? HexValue(tok[i]) : (IsDigit(tok[i]) ? tok[i] - '0' : -1);
    if (d < 0) FailNumber();
    // value*base+d overflows exactly when value > (UINT64_MAX-d)/base, so "18446744073709551616"
    // fails on its last digit while "18446744073709551615" passes.
    if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base) FailNumber();
    value = value * base + static_cast<uint64_t>(d);
  }
  magnitude = value;
}

template <class T>
T TTextFile::ReadReal() {
  const std::string tok = NumberToken();
  const size_t n = tok.size();
  size_t i = 0;
  bool negative = false;
  // The sign is taken off here and start skips it, since from_chars accepts a leading '-' but not
  // a '+'.
  if (tok[i] == '+' || tok[i] == '-') negative = tok[i++] == '-';
  const size_t start = i;
  // Decimal exponent of the first significant digit, for telling an
  // underflow from an overflow below.
  int64_t magnitude = 0;
  bool significant = false;
  size_t digits = 0;
  for (; i < n && IsDigit(tok[i]); ++i, ++digits) {
    if (tok[i] != '0') significant = true;
    // Each integer digit from the first nonzero one on adds 1, so "123.4" gives 3; "0.05" gives -1
    // in the fraction loop below.
    if (significant) ++magnitude;
  }
  if (i < n && tok[i] == '.') {
    for (++i; i < n && IsDigit(tok[i]); ++i, ++digits) {
      // Once a significant digit is seen, further fraction digits leave magnitude unchanged.
      if (significant) continue;
      if (tok[i] != '0')
        significant = true;
      else
        --magnitude;
    }
  }
  // Requires a digit before any exponent, which also keeps texts such as "inf" or "nan" away from
  // from_chars.
  if (digits == 0) FailNumber();
  if (i < n && (tok[i] == 'e' || tok[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (tok[i] == '+' || tok[i] == '-')) expNegative = tok[i++] == '-';
    int64_t exponent = 0;
    size_t expDigits = 0;
    for (; i < n && IsDigit(tok[i]); ++i, ++expDigits)
      if (exponent < 1000000000) exponent = exponent * 10 + (tok[i] - '0');
    if (expDigits == 0) FailNumber();
    magnitude += expNegative ? -exponent : exponent;
  }
  // Any byte after the number, as in "1.5x", makes the whole token invalid.
  if (i != n) FailNumber();
  T value{};
  const auto [end, ec] =
      std::from_chars(tok.data() + start, tok.data() + n, value, std::chars_format::general);
  if (end != tok.data() + n) FailNumber();
  // from_chars reports overflow and underflow alike; magnitude separates them: for a double,
  // "1e400" has magnitude 401 and fails, "0.05e-400" has -401 and becomes 0.
  if (ec == std::errc::result_out_of_range) {
    if (magnitude > 0) FailNumber();
    value = 0;
  } else if (ec != std::errc()) {
    FailNumber();
  }
  return negative ? -value : value;
}

// ReadReal is defined only here while the header's inline readers call it, so each floating type
// is instantiated explicitly.
template float TTextFile::ReadReal<float>();
template double TTextFile::ReadReal<double>();
template long double TTextFile::ReadReal<long double>();

// ---- writing ------------------------------------------------------------

void TTextFile::Emit(std::string_view bytes) {
  CheckOutput();
  // An empty write reaches no backend, not even for a disk file.
  if (bytes.empty()) return;
  if (inMemory_) {
    text_.append(bytes);
    return;
  }
  if (save_) {
    if (!save_->Write(bytes)) Fail(101, "Disk write error: " + save_->ErrorText());
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    Fail(101, "Disk write error");
}

void TTextFile::Write(std::string_view S, int32_t Width) {
  CheckOutput();
  // Only a wider Width pads, on the left: Write("ab", 5) emits "   ab"; a zero, negative or
  // smaller Width writes S as it is.
  if (Width > 0 && static_cast<size_t>(Width) > S.size()) {
    std::string padded(static_cast<size_t>(Width) - S.size(), ' ');
    padded.append(S);
    Emit(padded);
  } else {
    Emit(S);
  }
}

void TTextFile::WriteLn() {
  Emit(lineBreak_);
}

void TTextFile::WriteReal(long double x, int32_t width, int32_t decimals) {
  std::string s;
  if (std::isnan(x)) {
    s = "Nan";
  } else if (std::isinf(x)) {
    s = x < 0 ? "-Inf" : "+Inf";
  } else if (decimals >= 0) {
    // The first call only measures; the buffer gets one more byte for the NUL that snprintf
    // writes, which is then cut off.
    const int len = std::snprintf(nullptr, 0, "%.*Lf", decimals, x);
    if (len < 0) Fail(101, "Disk write error");
    s.resize(static_cast<size_t>(len) + 1);
    std::snprintf(s.data(), s.size(), "%.*Lf", decimals, x);
    s.resize(static_cast<size_t>(len));
    // A negative value that rounds to zero is written as zero.
    if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
  } else {
    // The default -1 means width 23, so d = 14 and 1.5 becomes "1.50000000000000e+00" from
    // snprintf, rebuilt as " 1.50000000000000E+0000"; width 10 gives d = 1.
    const int w = width < 0 ? 23 : width;
    const int d = w - 9 < 1 ? 1 : (w - 9 > 17 ? 17 : w - 9);
    char buf[64];
    // Formatted from the absolute value; the sign is put back below as '-' or a blank, and
    // negative zero gets the blank.
    std::snprintf(buf, sizeof buf, "%.*Le", d, std::fabs(x));
    const char* e = std::strchr(buf, 'e');
    // The exponent snprintf wrote is parsed back and printed again with its sign and at least four
    // digits.
    const long exponent = e ? std::strtol(e + 1, nullptr, 10) : 0;
    char exp[32];
    std::snprintf(exp, sizeof exp, "E%c%04ld", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    s = (std::signbit(x) && x != 0 ? "-" : " ");
    s.append(buf, e ? static_cast<size_t>(e - buf) : std::strlen(buf));
    s += exp;
  }
  // With the default width -1 no padding is added.
  Write(std::string_view(s), width);
}

}  // namespace vrx
