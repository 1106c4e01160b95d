// Table files: tab-separated text that spreadsheets and people can read.
//
//   line 1   the comment, or "Exported by NTabED component: " and the file name
//   line 2   number of columns, TAB, ";nr. of columns"
//   line 3   number of rows, TAB, ";nr. of rows"
//   line 4   three flags TRUE/FALSE: rows start with an attribute, line 5
//            holds column names, rows hold a name; TAB and a remark
//   line 5   TAB and a name per column (when present)
//   then     per row: attribute, TAB, name, then TAB and a value per column
//
// Names are trimmed; a name with a blank (or empty, or starting with a double
// quote) is written between double quotes, and every double quote in a
// name is doubled. Values are in the scientific form with a four-digit
// exponent. Any line end (CR LF, LF, CR) is read.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "vrx/grids/NTabEd.h"
#include "vrx/grids/NTabEd_internal.h"
#include "vrx/host/TextFile.h"
#include "vrx/host/Utf8.h"
#include "vrx/math/NumText.h"

namespace vrx::grids {

using math::TMatrix;

namespace {

constexpr char kExportedBy[] = "Exported by NTabED component: ";
constexpr size_t kMaxName = 50;

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) < 33;
}

// The next line of text from pos, without its line end; pos moves past it.
std::string_view NextLine(std::string_view text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
  std::string_view line = text.substr(start, pos - start);
  if (pos < text.size()) {
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    ++pos;
  }
  return line;
}

// The first token of a line as the runtime reads an Integer: an optional
// sign, then decimal digits or '$' and hexadecimal digits.
bool FirstInteger(std::string_view line, int32_t& value) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t e = i;
  while (e < line.size() && !IsBlank(line[e])) ++e;
  std::string_view t = line.substr(i, e - i);
  bool negative = false;
  size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) negative = t[k++] == '-';
  const bool hex = k < t.size() && t[k] == '$';
  if (hex) ++k;
  if (k == t.size()) return false;
  int64_t v = 0;
  for (; k < t.size(); ++k) {
    int d;
    const char c = t[k];
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * (hex ? 16 : 10) + d;
    if (v > (int64_t{1} << 32)) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

struct FileHeader {
  std::string comment;
  int32_t cols = 0, rows = 0;
  bool rowAttribs = false, colNames = false, rowNames = false;
  size_t body = 0;  // where line 5 starts
};

int32_t ParseHeader(std::string_view text, FileHeader& h) {
  size_t pos = 0;
  h.comment = std::string(NextLine(text, pos));
  // Every line end is taken as one, so a line feed inside line 1 (a file
  // with other line ends than expected) cannot occur: ntBadComment is never
  // the result here.
  int32_t result = ntOK;
  // Counts below 1 cannot describe a table.
  if (!FirstInteger(NextLine(text, pos), h.cols) || h.cols < 1) result = ntBadColCount;
  std::string_view line3 = NextLine(text, pos);
  if (result == ntOK && (!FirstInteger(line3, h.rows) || h.rows < 1)) result = ntBadRowCount;
  std::string_view line4 = NextLine(text, pos);
  if (result == ntOK) {
    std::string flags = detail::UpperCase(detail::TrimBlanks(line4));
    bool* out[3] = {&h.rowAttribs, &h.colNames, &h.rowNames};
    for (bool* f : out) *f = false;
    for (bool* f : out) {
      if (flags.starts_with("TRUE")) {
        *f = true;
        flags.erase(0, 4);
      } else if (flags.starts_with("FALSE")) {
        flags.erase(0, 5);
      } else {
        result = ntBadFlags;
        break;
      }
      flags = detail::TrimBlanks(flags);
    }
  }
  h.body = pos;
  return result;
}

// The whole file, with the runtime's errors for files that cannot be read.
std::string ReadWholeFile(const std::string& FName) {
  TTextFile probe(FName);
  probe.Reset();  // EInOutError for a missing file, a directory, no access
  probe.CloseFile();
  std::ifstream in(FName, std::ios::binary);
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(text.data(), size);
    text.resize(static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) throw EInOutError("Disk read error (\"" + FName + "\")", 100);
  return text;
}

std::string QuotedName(const std::string& name) {
  bool quote = name.empty() || name[0] == '"';
  std::string body;
  body.reserve(name.size() + 2);
  for (char c : name) {
    if (IsBlank(c)) quote = true;
    body += c;
    if (c == '"') body += '"';
  }
  return quote ? "\"" + body + "\"" : body;
}

}  // namespace

// ---- writing ----------------------------------------------------------------------

namespace {

// Builds the file text and hands it on in pieces.
void WriteTableText(TNTabEd& t, const std::string& FName, int32_t Precision,
                    const std::function<void(std::string&)>& flush) {
  // Below 2 digits the scientific form has no layout; beyond 40 it only pads zeros.
  const int32_t width = std::clamp(Precision, 2, 40) + 8;
  std::string out;
  std::string first = t.Comment().empty() ? kExportedBy + FName : t.Comment();
  // A line end inside the first line (from a file name) would break the header.
  std::erase_if(first, [](char c) { return static_cast<unsigned char>(c) < 32; });
  out += first + sLineBreak;
  out += std::to_string(t.NrOfColumns()) + "\t;nr. of columns" + sLineBreak;
  out += std::to_string(t.NrOfRows()) + "\t;nr. of rows" + sLineBreak;
  out += std::string("TRUE TRUE TRUE\t;row attributes, column names, row names") + sLineBreak;
  auto trimmed = [](std::string name, auto store) {
    std::string s = detail::TrimBlanks(name);
    if (s != name) store(s);
    return s;
  };
  for (int32_t c = 1; c <= t.NrOfColumns(); ++c) {
    out += '\t';
    out += QuotedName(trimmed(t.GetColName(c), [&](const std::string& s) { t.SetColName(c, s); }));
  }
  out += sLineBreak;
  for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
    out += std::to_string(t.GetRowAttrib(r));
    out += '\t';
    out += QuotedName(trimmed(t.GetRowName(r), [&](const std::string& s) { t.SetRowName(r, s); }));
    for (int32_t c = 1; c <= t.NrOfColumns(); ++c) {
      out += '\t';
      out += math::strf(t.GetElem(c, r), width, -1);
    }
    out += sLineBreak;
    if (out.size() > (1u << 16)) flush(out);
  }
  flush(out);
}

}  // namespace

std::string TNTabEd::ExportASCText(const std::string& FName, int32_t Precision) {
  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  std::string all;
  WriteTableText(*this, FName, Precision, [&](std::string& piece) {
    all += piece;
    piece.clear();
  });
  SetSuppressPaint(keep);
  return all;
}

void TNTabEd::ExportASCFile(const std::string& FName, int32_t Precision) {
  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  try {
    TTextFile f(FName);
    f.Rewrite();
    WriteTableText(*this, FName, Precision, [&](std::string& piece) {
      f.Write(piece);
      piece.clear();
    });
    f.CloseFile();
  } catch (...) {
    SetSuppressPaint(keep);
    throw;
  }
  SetSuppressPaint(keep);
}

// ---- the name reader ----------------------------------------------------------------

// A name that starts with a double quote is quoted: blanks belong to it, a
// doubled quote stands for one, and the next single quote closes it. Inside
// an unquoted name a doubled quote also stands for one, and a single quote
// opens a quoted part. The name ends at the first blank outside quotes.
bool TNTabEd::ParseVarName(char ch, std::string& Name) {
  const bool blank = IsBlank(ch), quote = ch == '"';
  const bool closing = vnState_ == vsQuote && quote;
  switch (vnState_) {
    case vsStart:
      if (quote) {
        vnState_ = vsQuote;  // an opening quote
      } else if (!blank) {
        vnName_ += ch;
        vnState_ = vsNormal;
      }
      break;
    case vs1stQuote:  // a quote inside an unquoted name
      if (blank) {
        vnState_ = vsEnd;
      } else if (quote) {
        vnName_ += '"';
        vnState_ = vsNormal;
      } else {
        vnName_ += ch;
        vnState_ = vsQuote;
      }
      break;
    case vsQuote:
      if (quote)
        vnState_ = vsNormal;  // closes, unless a second quote follows
      else
        vnName_ += ch;
      break;
    case vsNormal:
      if (blank) {
        vnState_ = vsEnd;
      } else if (quote && vnClosing_) {
        vnName_ += '"';  // a doubled quote inside quotes
        vnState_ = vsQuote;
      } else if (quote) {
        vnState_ = vs1stQuote;
      } else {
        vnName_ += ch;
      }
      break;
    case vsEnd:
      break;
  }
  vnClosing_ = closing;
  Name = vnName_;
  if (vnState_ != vsEnd) return false;
  vnState_ = vsStart;
  vnName_.clear();
  vnClosing_ = false;
  return true;
}

// ---- reading ----------------------------------------------------------------------

namespace {

// Reading position in the body of a table file.
struct Body {
  std::string_view text;
  size_t pos = 0;

  // The next number as the runtime reads it: blanks and line ends skipped,
  // the token up to the next blank.
  bool Number(double& v) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    return pos > start && detail::TokenToReal(text.substr(start, pos - start), v);
  }
};

// An attribute as stored: the number rounded, its low 8 bits.
bool AttributeFrom(double v, uint8_t& a) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return false;
  a = static_cast<uint8_t>(static_cast<uint64_t>(std::llround(v)) & 0xFF);
  return true;
}

}  // namespace

int32_t TNTabEd::ReadHeaderOfASCFile(const std::string& FName, std::string& Comment,
                                     int32_t& NrCols, int32_t& NrRows, bool& RowAttribs,
                                     bool& ColNames, bool& RowNames) {
  TTextFile f(FName);
  f.Reset();
  std::string head;
  for (int i = 0; i < 4 && !f.Eof(); ++i) head += f.ReadLine() + "\n";
  f.CloseFile();
  FileHeader h;
  const int32_t result = ParseHeader(head, h);
  Comment = h.comment;
  if (result != ntBadColCount) NrCols = h.cols;
  if (result != ntBadColCount && result != ntBadRowCount) NrRows = h.rows;
  if (result == ntOK || result == ntBadFlags) {
    RowAttribs = h.rowAttribs;
    ColNames = h.colNames;
    RowNames = h.rowNames;
  }
  return result;
}

int32_t TNTabEd::ImportASCFile(const std::string& FName, bool) {
  return ImportASCText(ReadWholeFile(FName));
}

int32_t TNTabEd::ReadFromASCFile(const std::string& FName, int32_t Col, int32_t Row,
                                 bool ReadNames) {
  return ReadFromASCText(ReadWholeFile(FName), Col, Row, ReadNames);
}

int32_t TNTabEd::ImportASCText(std::string_view Text) {
  return ReadTable(Text, true, 1, 1, true);
}

int32_t TNTabEd::ReadFromASCText(std::string_view Text, int32_t Col, int32_t Row, bool ReadNames) {
  return ReadTable(Text, false, Col, Row, ReadNames);
}

int32_t TNTabEd::ReadTable(std::string_view text, bool whole, int32_t Col, int32_t Row,
                           bool ReadNames) {
  FileHeader h;
  int32_t result = ParseHeader(text, h);
  if (result == ntOK) {
    // Every value takes at least two bytes (a separator and a digit): a
    // size the file cannot hold is refused before anything is allocated or
    // read, so a few bytes of header cannot keep a block read busy.
    const int64_t room = static_cast<int64_t>(text.size() - h.body) / 2 + 1;
    if (h.cols > room)
      result = ntBadColCount;
    else if (static_cast<int64_t>(h.cols) * h.rows > room)
      result = ntBadRowCount;
  }
  if (result != ntOK) return result;

  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  DisconnectMatrix();
  try {
    if (whole) {
      // A fresh table of the file's size: default names, no attributes,
      // no states, 3 decimals, all values 0.
      std::vector<std::string> cn(static_cast<size_t>(h.cols) + 1),
          rn(static_cast<size_t>(h.rows) + 1);
      for (int32_t c = 1; c <= h.cols; ++c)
        cn[static_cast<size_t>(c)] = detail::DefaultName('C', c);
      for (int32_t r = 1; r <= h.rows; ++r)
        rn[static_cast<size_t>(r)] = detail::DefaultName('R', r);
      std::vector<uint8_t> states(static_cast<size_t>(h.cols) * static_cast<size_t>(h.rows), 0);
      std::vector<uint8_t> ca(static_cast<size_t>(h.cols) + 1, 0),
          ra(static_cast<size_t>(h.rows) + 1, 0);
      std::vector<int8_t> dp(static_cast<size_t>(h.cols) + 1, 3);
      if (ownMat_) {
        ownMat_ = std::make_unique<TMatrix>(h.cols, h.rows);
        mat_ = ownMat_.get();
      } else {
        // The caller's matrix is resized in place; it is not ours to free.
        if (!mat_->Resize(h.cols, h.rows))
          throw EVRXNTabedError("NTABED: not enough memory on heap");
        mat_->OnChange = nullptr;
        mat_->Fill(0);
      }
      colNames_ = std::move(cn);
      rowNames_ = std::move(rn);
      colAttr_ = std::move(ca);
      rowAttr_ = std::move(ra);
      decPlaces_ = std::move(dp);
      states_ = std::move(states);
      nc_ = h.cols;
      nr_ = h.rows;
      comment_.clear();
      for (char c : h.comment)
        if (static_cast<unsigned char>(c) >= 32) comment_ += c;
    }
  } catch (const EVRXNTabedError&) {
    ConnectMatrix();
    SetSuppressPaint(keep);
    throw;
  } catch (const std::bad_alloc&) {
    ConnectMatrix();
    SetSuppressPaint(keep);
    throw EVRXNTabedError("NTABED: not enough memory on heap");
  } catch (const math::EVRXMatrixError&) {
    ConnectMatrix();
    SetSuppressPaint(keep);
    throw EVRXNTabedError("NTABED: not enough memory on heap");
  }

  Body b{text, h.body};
  vnState_ = vsStart;
  vnName_.clear();
  vnClosing_ = false;
  auto readName = [&]() {
    std::string name;
    while (b.pos < b.text.size())
      if (ParseVarName(b.text[b.pos++], name)) return name;
    // The end of the text ends a name as a blank would.
    name = vnName_;
    vnState_ = vsStart;
    vnName_.clear();
    vnClosing_ = false;
    return name;
  };
  auto cut = [](const std::string& s) { return Utf8Cut(s, kMaxName); };
  // Targets are 64-bit: a block may start anywhere, even far off the table.
  const int64_t col0 = whole ? 1 : Col, row0 = whole ? 1 : Row;
  if (h.colNames) {
    for (int64_t k = 1; k <= h.cols; ++k) {
      std::string name = readName();
      const int64_t c = col0 + k - 1;
      if (ReadNames && c >= 1 && c <= nc_) colNames_[static_cast<size_t>(c)] = cut(std::move(name));
    }
  }
  for (int64_t r = 1; r <= h.rows && result == ntOK; ++r) {
    const int64_t t = row0 + r - 1;
    const bool rowInside = t >= 1 && t <= nr_;
    if (h.rowAttribs) {
      double v;
      uint8_t a;
      if (!b.Number(v) || !AttributeFrom(v, a))
        result = ntBadRowAttrib;
      else if (rowInside)
        rowAttr_[static_cast<size_t>(t)] = a;
    }
    if (result == ntOK && h.rowNames) {
      std::string name = readName();
      if (ReadNames && rowInside) rowNames_[static_cast<size_t>(t)] = cut(std::move(name));
    }
    if (result != ntOK) break;
    for (int64_t k = 1; k <= h.cols; ++k) {
      double v;
      if (!b.Number(v)) {
        result = ntBadValue;
        break;
      }
      const int64_t c = col0 + k - 1;
      if (!rowInside || c < 1 || c > nc_) continue;
      mat_->SetVal(static_cast<int32_t>(c), static_cast<int32_t>(t), v);
    }
  }

  if (whole) {
    const int32_t oldCols = ColCount();
    SetColCount(nc_ + ac_ + 1);
    SetRowCount(nr_ + ar_ + 1);
    for (int32_t i = oldCols; i < ColCount(); ++i)
      TCustomGrid::SetColWidths(i, TCustomGrid::DefaultColWidth());
    TCustomGrid::SetColWidths(0, 80);
  }
  ConnectMatrix();
  SetSuppressPaint(keep);
  Invalidate();
  Changed();
  return result;
}

}  // namespace vrx::grids
