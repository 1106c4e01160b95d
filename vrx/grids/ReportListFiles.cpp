// Report list files: an XML-like text with one <replist> block per list.
//
// Version 1.0 blocks carry their texts as they are. A text with '<' or '>'
// cannot be told from the markup there, so a list holding such a text (or
// an id with a double quote or a line end) is written as version 1.1, in
// which &, <, > (and in the id also ", CR and LF) are written as character
// references. Everything else is written exactly as in 1.0, so lists of
// ordinary texts give the same bytes as before, and a 1.0 block is read
// without decoding, so '&' in older files stays what it was.
//
// A list is read into a staging copy first and put into the view only when
// its block is complete and fits the limits: a failed load leaves the view
// as it was.
#include <algorithm>
#include <limits>
#include <new>

#include "vrx/grids/ReportListView.h"
#include "vrx/host/Utf8.h"

namespace vrx::grids {

using datastruct::TStringArray;

namespace {

// Longest tag or element content the reader accepts; any written element is
// far shorter (255 characters, each at most 5 bytes when escaped).
constexpr size_t kMaxElementLength = 65536;

// ASCII lower case: names, attributes and ids of the format are compared
// without regard to case, the same on every locale.
inline char LowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// Blanks, an optional sign and decimal digits up to the first other
// character; values beyond the 32-bit range saturate.
int32_t ParseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    v = std::min<int64_t>(v * 10 + (s[i] - '0'), int64_t{1} << 40);
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Where the lower-case key starts in s, in any case; npos when nowhere.
size_t FindNoCase(std::string_view s, std::string_view key) {
  if (key.size() > s.size()) return std::string_view::npos;
  for (size_t p = 0; p + key.size() <= s.size(); ++p) {
    size_t k = 0;
    while (k < key.size() && LowerChar(s[p + k]) == key[k]) ++k;
    if (k == key.size()) return p;
  }
  return std::string_view::npos;
}

// The integer after key (such as ix=") in an attribute text; false when the
// attribute is absent.
bool IntAttribute(std::string_view attrs, std::string_view key, int32_t& value) {
  const size_t p = FindNoCase(attrs, key);
  if (p == std::string_view::npos) return false;
  value = ParseInt(attrs.substr(p + key.size()));
  return true;
}

// The value of name="..." in a line (found in its lower-cased copy), up to
// the next double quote or the end of the line.
bool QuotedValue(const std::string& line, const std::string& lowerLine, const char* name,
                 std::string& value) {
  const std::string key = std::string(name) + "=\"";
  size_t p = 0;
  // The key must start an attribute, so that id=" is not found inside xid=".
  while ((p = lowerLine.find(key, p)) != std::string::npos) {
    if (p == 0 || lowerLine[p - 1] == ' ' || lowerLine[p - 1] == '\t') break;
    ++p;
  }
  if (p == std::string::npos) return false;
  const size_t b = p + key.size();
  const size_t e = line.find('"', b);
  value = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
  return true;
}

void Escape(std::string& out, std::string_view s, bool attribute) {
  for (char ch : s) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\r':
        out += attribute ? "&#13;" : "\r";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      default:
        out += ch;
    }
  }
}

// Character references back to characters; anything that is not a known
// reference stays as it is.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 8) {
      out += '&';
      continue;
    }
    const std::string_view ref = s.substr(i + 1, semi - i - 1);
    int code = -1;
    if (ref == "lt")
      code = '<';
    else if (ref == "gt")
      code = '>';
    else if (ref == "amp")
      code = '&';
    else if (ref == "quot")
      code = '"';
    else if (ref == "apos")
      code = '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      int v = 0;
      bool ok = !digits.empty();
      for (char d : digits) {
        int k = -1;
        if (d >= '0' && d <= '9')
          k = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
          k = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
          k = d - 'A' + 10;
        if (k < 0) {
          ok = false;
          break;
        }
        v = v * (hex ? 16 : 10) + k;
        if (v > 255) {  // no byte, whatever digits follow
          ok = false;
          break;
        }
      }
      if (ok) code = v;
    }
    if (code < 0) {
      out += '&';
      continue;
    }
    out += static_cast<char>(code);
    i = semi;
  }
  return out;
}

enum class Element { Cell, ColName, CheckedColumn, NumCols, NumRows, End, Other };

bool NeedsEscapeInText(std::string_view s) {
  return s.find_first_of("<>") != std::string_view::npos;
}

bool NeedsEscapeInId(std::string_view s) {
  return s.find_first_of("<>\"\r\n") != std::string_view::npos;
}

// Characters from what is left of the line with the <replist> tag, then
// from the file, a line at a time with its line end bytes as they are (a
// text may hold a line break).
class CharSource {
 public:
  CharSource(TTextFile& f, std::string pending) : f_(f), buf_(std::move(pending)) {}
  bool Get(char& c) {
    if (pos_ >= buf_.size() && !Refill()) return false;
    c = buf_[pos_++];
    return true;
  }

 private:
  bool Refill() {
    if (f_.Eof()) return false;
    f_.Read(buf_);
    pos_ = 0;
    char end;
    if (!f_.Eof()) {
      f_.Read(end);
      buf_ += end;
      if (end == '\r' && !f_.Eof()) {
        f_.Read(end);
        buf_ += end;
      }
    }
    return !buf_.empty();
  }

  TTextFile& f_;
  std::string buf_;
  size_t pos_ = 0;
};

}  // namespace

// A list as read from a file, before it goes into the view.
struct TReportListView::LoadedList {
  struct Cell {
    int32_t ix, iy;
    bool checked;
    std::string text;
  };
  int32_t cols = 0, rows = 0;  // as declared; 0 when absent or below 1
  std::vector<std::pair<int32_t, std::string>> names;
  std::vector<int32_t> checkedCols;
  std::vector<Cell> cells;
};

// ---- writing -------------------------------------------------------------------------------

void TReportListView::WriteToOpenXMLFile(TTextFile& F, bool WithHeader, const std::string& ID) {
  bool escape = NeedsEscapeInId(ID);
  for (int32_t c = 1; c <= nrCols_ && !escape; ++c) escape = NeedsEscapeInText(colNames_[c]);
  // Rows without any text are passed over unread: a list may be large and
  // mostly empty.
  for (int32_t r = 1; r <= nrRows_ && !escape; ++r)
    if (array_->RowHasText(r))
      for (int32_t c = 0; c <= nrCols_ && !escape; ++c)
        escape = NeedsEscapeInText(array_->GetString(c, r));

  // Lines are gathered into blocks, so the file sees few large writes.
  std::string line, block;
  auto emit = [&] {
    block += line;
    block += F.LineBreak();
    if (block.size() >= 65536) {
      F.Write(block);
      block.clear();
    }
  };
  auto text = [&](std::string_view s, bool attribute) {
    if (escape)
      Escape(line, s, attribute);
    else
      line += s;
  };
  if (WithHeader) F.WriteLn("<?xml version=\"1.0\"?>");
  F.WriteLn();
  F.WriteLn("<!-- TReportListView / Korvapack -->");
  line = escape ? "<replist sig=\"Korvapack\" vers=\"1.1\" id=\""
                : "<replist sig=\"Korvapack\" vers=\"1.0\" id=\"";
  text(ID, true);
  line += "\">";
  emit();
  line = "<numcols>" + std::to_string(nrCols_) + "</numcols>";
  emit();
  line = "<numrows>" + std::to_string(nrRows_) + "</numrows>";
  emit();
  for (int32_t c = 1; c <= nrCols_; ++c) {
    line = "<colname ix=\"" + std::to_string(c) + "\">";
    text(colNames_[c], false);
    line += "</colname>";
    emit();
  }
  for (int32_t c = 1; c <= nrCols_; ++c) {
    if (!checked_[c]) continue;
    line = "<checkedcolumn ix=\"" + std::to_string(c) + "\" />";
    emit();
  }
  for (int32_t r = 1; r <= nrRows_; ++r) {
    if (!array_->RowHasText(r)) continue;
    for (int32_t c = 0; c <= nrCols_; ++c) {
      const std::string s = array_->GetString(c, r);
      const bool checkedCol = GetCheckedCol(c);
      if (s.empty() || (checkedCol && s == " ")) continue;
      line = "<cell ix=\"";
      line += std::to_string(c);
      line += "\" iy=\"";
      line += std::to_string(r);
      line += '"';
      if (checkedCol && s[0] != ' ') line += " checked=\"\"";
      line += '>';
      text(checkedCol ? std::string_view(s).substr(1) : std::string_view(s), false);
      line += "</cell>";
      emit();
    }
  }
  line = "</replist>";
  emit();
  F.Write(block);
}

void TReportListView::SaveAsXMLFile(const std::string& FName, const std::string& ID) {
  TTextFile f(FName);
  f.Rewrite();
  WriteToOpenXMLFile(f, true, ID);
  f.CloseFile();
}

// ---- reading -------------------------------------------------------------------------------

bool TReportListView::LoadFromXMLFile(const std::string& FName, const std::string& ID) {
  TTextFile f(FName);
  try {
    f.Reset();
  } catch (const Exception& e) {
    loadError_ = "cannot open " + FName + ": " + e.what();
    return false;
  }
  return ReadFromOpenXMLFile(f, ID);
}

bool TReportListView::ReadFromOpenXMLFile(TTextFile& F, const std::string& ID) {
  loadError_.clear();
  const std::string wanted = Lower(TrimBlanks(ID));
  auto fail = [this](std::string why) {
    loadError_ = std::move(why);
    return false;
  };

  // Find the block.
  std::string rest;
  bool escaped = false, found = false;
  try {
    while (!found && !F.Eof()) {
      const std::string line = F.ReadLine();
      const std::string low = Lower(line);
      const size_t start = low.find("<replist");
      if (start == std::string::npos || low.find("korvapack") == std::string::npos) continue;
      std::string vers;
      escaped = QuotedValue(line, low, "vers", vers) && TrimBlanks(vers) != "1.0";
      if (!wanted.empty()) {
        std::string id;
        if (!QuotedValue(line, low, "id", id)) continue;
        if (escaped) id = Unescape(id);
        if (Lower(TrimBlanks(id)) != wanted) continue;
      }
      found = true;
      const size_t close = line.find('>', start);
      if (close != std::string::npos) rest = line.substr(close + 1) + "\n";
    }
  } catch (const Exception& e) {
    return fail(std::string("read error: ") + e.what());
  }
  if (!found)
    return fail(wanted.empty() ? "no report list in the file"
                               : "no report list with id \"" + ID + "\" in the file");

  // Read its elements.
  LoadedList list;
  CharSource in(F, std::move(rest));
  bool complete = false;
  try {
    std::string tag, content;
    char ch;
    while (!complete) {
      do {
        if (!in.Get(ch)) return fail("the list ends without </replist>");
      } while (ch != '<');
      tag.clear();
      while (true) {
        if (!in.Get(ch)) return fail("the list ends inside a tag");
        if (ch == '>') break;
        if (tag.size() >= kMaxElementLength) return fail("a tag is too long");
        tag += ch;
      }
      const bool selfClosed = !tag.empty() && tag.back() == '/';
      if (selfClosed) tag.pop_back();
      size_t nameEnd = 0;
      while (nameEnd < tag.size() && static_cast<unsigned char>(tag[nameEnd]) > ' ') ++nameEnd;
      const std::string name = Lower(std::string_view(tag).substr(0, nameEnd));
      const std::string_view attrs = TrimBlanks(std::string_view(tag).substr(nameEnd));
      // Cells first: they are nearly all of a list.
      const Element kind = name == "cell"            ? Element::Cell
                           : name == "colname"       ? Element::ColName
                           : name == "checkedcolumn" ? Element::CheckedColumn
                           : name == "numcols"       ? Element::NumCols
                           : name == "numrows"       ? Element::NumRows
                           : name == "/replist"      ? Element::End
                                                     : Element::Other;
      if (kind == Element::End) {
        complete = true;
        break;
      }
      const bool hasContent = kind == Element::NumCols || kind == Element::NumRows ||
                              kind == Element::ColName || kind == Element::Cell;
      content.clear();
      if (hasContent && !selfClosed) {
        // Up to the element's own end tag, so that a 1.0 text holding '>' or
        // "</" is still read whole.
        const std::string endTag = "</" + name + ">";
        while (true) {
          if (!in.Get(ch)) return fail("the list ends inside <" + name + ">");
          content += ch;
          if (ch == '>' && content.size() >= endTag.size() &&
              FindNoCase(std::string_view(content).substr(content.size() - endTag.size()),
                         endTag) == 0) {
            content.resize(content.size() - endTag.size());
            break;
          }
          if (content.size() > kMaxElementLength)
            return fail("<" + name + "> has no end or is too long");
        }
        if (escaped) content = Unescape(content);
      }
      int32_t ix = 0, iy = 0;
      if (kind == Element::NumCols) {
        list.cols = std::max(ParseInt(content), 0);
      } else if (kind == Element::NumRows) {
        list.rows = std::max(ParseInt(content), 0);
      } else if (kind == Element::ColName) {
        if (IntAttribute(attrs, "ix=\"", ix) && ix >= 1) {
          content.resize(Utf8CutLength(content, kMaxNameLength));
          list.names.emplace_back(ix, content);
        }
      } else if (kind == Element::CheckedColumn) {
        if (IntAttribute(attrs, "ix=\"", ix) && ix >= 1) list.checkedCols.push_back(ix);
      } else if (kind == Element::Cell) {
        if (IntAttribute(attrs, "ix=\"", ix) && IntAttribute(attrs, "iy=\"", iy) && ix >= 0 &&
            iy >= 1) {
          content.resize(Utf8CutLength(content, kMaxTextLength));
          list.cells.push_back(
              {ix, iy, FindNoCase(attrs, "checked=\"\"") != std::string::npos, content});
        }
      }
    }
  } catch (const Exception& e) {
    return fail(std::string("read error: ") + e.what());
  } catch (const std::bad_alloc&) {
    return fail("not enough memory to read the list");
  }

  // The size: as declared (or as now when not declared), grown to every
  // index the block uses, so that no text of the file is dropped.
  int64_t cols = list.cols >= 1 ? list.cols : nrCols_;
  int64_t rows = list.rows >= 1 ? list.rows : nrRows_;
  for (const auto& n : list.names) cols = std::max<int64_t>(cols, n.first);
  for (int32_t c : list.checkedCols) cols = std::max<int64_t>(cols, c);
  for (const auto& c : list.cells) {
    cols = std::max<int64_t>(cols, c.ix);
    rows = std::max<int64_t>(rows, c.iy);
  }
  if (cols > kMaxFileColumns || (cols + 1) * rows > kMaxFileCells)
    return fail("the list is too large (" + std::to_string(cols) + " columns, " +
                std::to_string(rows) + " rows)");
  list.cols = static_cast<int32_t>(cols);
  list.rows = static_cast<int32_t>(rows);
  try {
    Apply(list);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory for the list");
  } catch (const Exception&) {
    // The string array's own out-of-memory errors and the host's.
    return fail("not enough memory for the list");
  }
  return true;
}

void TReportListView::Apply(LoadedList& list) {
  const int32_t nc = list.cols, nr = list.rows;
  // Exactly the rows needed: the cell limit above then bounds the allocation.
  auto fresh = std::make_unique<TStringArray>(nc, nr, nr);
  std::vector<uint8_t> checked(static_cast<size_t>(nc) + 1, 0);
  for (int32_t c : list.checkedCols) checked[c] = 1;
  std::string marked;
  for (auto& cell : list.cells) {
    if (cell.ix >= 1 && checked[cell.ix]) {
      if (cell.text.empty() && !cell.checked) {
        fresh->SetString(cell.ix, cell.iy, "");
        continue;
      }
      marked.assign(1, cell.checked ? 'X' : ' ');
      marked += cell.text;
      fresh->SetString(cell.ix, cell.iy, marked);
    } else {
      fresh->SetString(cell.ix, cell.iy, cell.text);
    }
  }
  std::vector<std::string> names(static_cast<size_t>(nc) + 1);
  for (int32_t c = 1; c <= nc; ++c) names[c] = "C-" + std::to_string(c);
  for (auto& n : list.names) names[n.first] = std::move(n.second);
  std::vector<uint8_t> editable(static_cast<size_t>(nc) + 1, 0);
  for (int32_t c = 1; c <= std::min(nc, nrCols_); ++c) editable[c] = editable_[c];

  // Nothing above touched the view; from here on nothing allocates much
  // but the grid's own size tables.
  const bool wasSuppressed = SuppressPaint();
  SetSuppressPaint(true);
  const bool shapeChanged = nc != nrCols_ || nr != nrRows_;
  array_ = std::move(fresh);
  colNames_ = std::move(names);
  checked_ = std::move(checked);
  editable_ = std::move(editable);
  nrCols_ = nc;
  nrRows_ = nr;
  sortCol_ = -1;
  if (Selection().Top > nr) SetSelection({0, nr, ColCount() - 1, nr});
  SetGridColumns(nc);
  TCustomGrid::SetRowCount(nr + 1);
  anchorRow_ = std::min(anchorRow_, nr);
  SetSuppressPaint(wasSuppressed);
  if (shapeChanged) ChangedSetup();
  Changed();
  Invalidate();
}

}  // namespace vrx::grids
