// Text files in the classic Pascal model: assign a name, open with Reset
// (read), Rewrite (write, truncating) or Append, then Read/ReadLn and
// Write/WriteLn, and close. The same object can work on a text in memory
// instead of a disk file (AssignText), which serves parsers of texts that
// do not come from files and tests.
//
// Reading
// - Line ends are CR LF, LF or a lone CR. Eoln is true at a line end and at
//   the end of the file.
// - Read of a string takes the characters up to (not including) the line
//   end and leaves the line end in place; ReadLn then moves past it.
// - Read of a character takes the next byte, line-end bytes included; at
//   the end of the file it gives Ctrl-Z (26), as text files always have.
// - Read of a number skips every byte of code 32 or below (blanks, tabs,
//   line ends, other control characters), takes the following bytes up to
//   the next such byte as the number's text, and leaves that byte in place.
//   A text that is no valid number raises EInOutError code 106 "Invalid
//   numeric format" after it has been consumed, so reading can go on with
//   the next number. Reaching the end of the file before any number text
//   raises EInOutError code 100 "Read beyond end of file".
//   Integers: optional sign, decimal digits, or '$' and hexadecimal digits;
//   a value outside the target type is invalid. Reals: optional sign,
//   digits with an optional '.', optional exponent (e or E, optional sign,
//   digits); at least one digit before the exponent. Values too large for
//   the type are invalid; values too small become 0.
//
// Writing
// - WriteLn ends the line with LineBreak() (sLineBreak, CR LF, by default).
// - Write(x, width) right-aligns x in width characters (no cut when longer).
// - Reals: Write(x, width, decimals) with decimals >= 0 is fixed-point,
//   right-aligned. Without decimals the scientific form is written: a blank
//   or '-', one digit, '.', width - 9 digits (at least 1, at most 17),
//   'E', the exponent's sign and four exponent digits, padded on the left
//   to width; the default width 23 gives " 1.50000000000000E+0000".
//   Infinities and NaN are written as "+Inf", "-Inf" and "Nan".
// - Booleans are written TRUE and FALSE.
//
// Saving
// - Rewrite of a disk file starts a safe save (vrx/host/SafeFile.h): the
//   text goes to a temporary file beside the target, and CloseFile puts it
//   in the target's place in one step. Until then the old file is intact;
//   when writing or CloseFile fails (EInOutError 101) it stays as it was.
//   An object destroyed while an exception unwinds drops its unfinished
//   save. Append writes to the file in place.
//
// Errors are EInOutError with the runtime's codes: 2 file not found,
// 3 path not found, 5 access denied, 100 read beyond end of file, 101 disk
// write error, 102 file not assigned, 103 file not open, 104 file not open
// for input, 105 file not open for output, 106 invalid numeric format.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "vrx/Export.h"
#include "vrx/host/StringList.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx {

class TSafeFile;

enum class TTextFileMode { fmClosed, fmInput, fmOutput };

template <class T>
concept TextFileInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

class TTextFile {
 public:
  TTextFile();
  explicit TTextFile(const std::string& FileName);
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  TTextFile(TTextFile&& other) noexcept;
  TTextFile& operator=(TTextFile&& other) noexcept;
  // Closes an open file; a write error at that point is lost, so writers
  // that care call CloseFile themselves. A save left open completes, unless
  // an exception is unwinding through the owner: then it is dropped.
  ~TTextFile();

  // A text in memory, already open for reading.
  static TTextFile FromText(std::string Text);

  // Names the disk file; an open file is closed first.
  void AssignFile(const std::string& FileName);
  // Works on a text in memory instead: Reset reads Text, Rewrite empties
  // it, Append writes after it.
  void AssignText(std::string Text = {});
  // The text in memory (what was assigned and written so far).
  const std::string& Text() const { return text_; }
  const std::string& FileName() const { return fileName_; }

  // Each closes the file first when it is open.
  void Reset();
  void Rewrite();
  void Append();
  void CloseFile();
  // Pushes written bytes to the disk file.
  void Flush();
  TTextFileMode Mode() const { return mode_; }

  const std::string& LineBreak() const { return lineBreak_; }
  void SetLineBreak(const std::string& Value) { lineBreak_ = Value; }

  // ---- reading ----
  bool Eof();
  bool Eoln();
  // Skip blanks, tabs (SeekEoln) and also line ends (SeekEof), then test.
  bool SeekEof();
  bool SeekEoln();

  void Read(char& C);
  void Read(std::string& S);
  void Read(double& X) { X = ReadReal<double>(); }
  void Read(long double& X) { X = ReadReal<long double>(); }
  void Read(float& X) { X = ReadReal<float>(); }
  template <TextFileInteger T>
  void Read(T& X) {
    bool negative = false;
    uint64_t magnitude = 0;
    ReadIntegerText(negative, magnitude);
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (negative && magnitude != 0) {
      // The magnitude of min() is max() + 1 for two's complement types.
      if (!std::is_signed_v<T> || magnitude > kMax + 1) FailNumber();
      X = static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1);
    } else {
      if (magnitude > kMax) FailNumber();
      X = static_cast<T>(magnitude);
    }
  }
  // Moves past the next line end (or to the end of the file).
  void ReadLn();
  template <class T>
  void ReadLn(T& X) {
    Read(X);
    ReadLn();
  }

  int32_t ReadInteger() {
    int32_t v;
    Read(v);
    return v;
  }
  double ReadDouble() { return ReadReal<double>(); }
  long double ReadExtended() { return ReadReal<long double>(); }
  // The rest of the line, which is then passed.
  std::string ReadLine() {
    std::string s;
    ReadLn(s);
    return s;
  }

  // ---- writing ----
  void Write(std::string_view S, int32_t Width = 0);
  void Write(const char* S, int32_t Width = 0) { Write(std::string_view(S ? S : ""), Width); }
  void Write(const std::string& S, int32_t Width = 0) { Write(std::string_view(S), Width); }
  void Write(char C, int32_t Width = 0) { Write(std::string_view(&C, 1), Width); }
  void Write(bool B, int32_t Width = 0) { Write(std::string_view(B ? "TRUE" : "FALSE"), Width); }
  template <TextFileInteger T>
  void Write(T X, int32_t Width = 0) {
    Write(std::string_view(std::to_string(X)), Width);
  }
  template <std::floating_point T>
  void Write(T X, int32_t Width = -1, int32_t Decimals = -1) {
    WriteReal(static_cast<long double>(X), Width, Decimals);
  }
  void WriteLn();
  template <class T, class... Format>
  void WriteLn(const T& X, Format... format) {
    Write(X, format...);
    WriteLn();
  }

 private:
  void Open(TTextFileMode mode, const char* how);
  [[noreturn]] void FailOpen(int err, TTextFileMode mode);
  void CheckInput();
  void CheckOutput();
  int Peek();
  std::string_view Pending();
  void TakeToLineEnd(std::string* into);
  bool Fill();
  void Emit(std::string_view bytes);
  std::string NumberToken();
  void ReadIntegerText(bool& negative, uint64_t& magnitude);
  [[noreturn]] void FailNumber();
  template <class T>
  T ReadReal();
  void WriteReal(long double x, int32_t width, int32_t decimals);
  [[noreturn]] void Fail(int32_t code, const std::string& message);

  std::string fileName_;
  bool inMemory_ = false;
  bool assigned_ = false;
  std::string text_;
  TTextFileMode mode_ = TTextFileMode::fmClosed;
  std::FILE* file_ = nullptr;
  std::unique_ptr<TSafeFile> save_;  // a Rewrite of a disk file
  int unwinding_ = 0;                // exceptions in flight at Rewrite
  std::string buf_;                  // read buffer: the current chunk of the file
  size_t pos_ = 0;                   // next byte in buf_ (file) or text_ (memory)
  std::string lineBreak_ = sLineBreak;
};

// Classic procedure forms, for code that reads like the original.
inline void AssignFile(TTextFile& F, const std::string& FileName) {
  F.AssignFile(FileName);
}
inline void Reset(TTextFile& F) {
  F.Reset();
}
inline void Rewrite(TTextFile& F) {
  F.Rewrite();
}
inline void Append(TTextFile& F) {
  F.Append();
}
inline void CloseFile(TTextFile& F) {
  F.CloseFile();
}
inline bool Eof(TTextFile& F) {
  return F.Eof();
}
inline bool Eoln(TTextFile& F) {
  return F.Eoln();
}

}  // namespace vrx

VRX_API_END
