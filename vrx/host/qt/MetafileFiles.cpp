// Metafiles written in the formats office programs paste: the placeable
// Windows metafile (16-bit records) and the enhanced metafile (32-bit
// records), both played back from the recorded primitives; and a one-page
// vector PDF of the metafile's frame.
#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "vrx/host/Graphics.h"
#include "vrx/host/System.h"
#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/FileNames_internal.h"

namespace vrx {

namespace {

// A mapped coordinate as a device integer: far-off points are held at a
// billion device units (beyond any page, within every integer type used
// here) and NaN goes to 0, so nothing wraps around before clipping.
int32_t DeviceCoord(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(v, -1.0E9, 1.0E9)));
}

using detail::MetaRecord;
using detail::ShapeArgs;
using detail::ShapeKind;

// ---- GDI values -------------------------------------------------------------

uint32_t Rop2Of(TPenMode m) {
  switch (m) {
    case pmBlack:
      return 1;
    case pmNotMerge:
      return 2;
    case pmMaskNotPen:
      return 3;
    case pmNotCopy:
      return 4;
    case pmMaskPenNot:
      return 5;
    case pmNot:
      return 6;
    case pmXor:
      return 7;
    case pmNotMask:
      return 8;
    case pmMask:
      return 9;
    case pmNotXor:
      return 10;
    case pmNop:
      return 11;
    case pmMergeNotPen:
      return 12;
    case pmMergePenNot:
      return 14;
    case pmMerge:
      return 15;
    case pmWhite:
      return 16;
    default:
      return 13;  // copy
  }
}

uint32_t PenStyleOf(TPenStyle s) {
  switch (s) {
    case psDash:
      return 1;
    case psDot:
      return 2;
    case psDashDot:
      return 3;
    case psDashDotDot:
      return 4;
    case psClear:
      return 5;
    case psInsideFrame:
      return 6;
    default:
      return 0;
  }
}

// Brush style and hatch.
std::pair<uint32_t, uint32_t> BrushStyleOf(TBrushStyle s) {
  switch (s) {
    case bsClear:
      return {1, 0};
    case bsHorizontal:
      return {2, 0};
    case bsVertical:
      return {2, 1};
    case bsFDiagonal:
      return {2, 2};
    case bsBDiagonal:
      return {2, 3};
    case bsCross:
      return {2, 4};
    case bsDiagCross:
      return {2, 5};
    default:
      return {0, 0};
  }
}

uint32_t ColorRef(TColor c) {
  return ColorToRGB(c) & 0xFFFFFFu;
}

// Texts are UTF-8 where they are valid UTF-8, Latin-1 otherwise.
QString DecodeText(const std::string& s) {
  QString u = QString::fromUtf8(s.data(), static_cast<int>(s.size()));
  if (u.contains(QChar::ReplacementCharacter))
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
  return u;
}

// The objects and modes a GDI player keeps; records change them only when a
// primitive needs other values.
struct PenKey {
  uint32_t style, width, color;
  bool operator==(const PenKey&) const = default;
};
struct BrushKey {
  uint32_t style, color, hatch;
  bool operator==(const BrushKey&) const = default;
};
struct FontKey {
  int32_t height, escapement, weight;
  bool italic, underline, strike;
  std::string face;
  uint8_t charset;
  bool operator==(const FontKey&) const = default;
};

// A 24-bit bottom-up DIB: the 40-byte header, then the rows.
std::vector<uint8_t> MakeDib(const QImage& src, uint32_t& headerSize) {
  QImage img = src.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  std::vector<uint8_t> out(40 + size_t(stride) * h, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(h));
  out[12] = 1;   // planes
  out[14] = 24;  // bits per pixel
  put32(20, stride * static_cast<uint32_t>(h));
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
    uint8_t* dst = out.data() + 40 + size_t(stride) * y;
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = static_cast<uint8_t>(qBlue(row[x]));
      dst[3 * x + 1] = static_cast<uint8_t>(qGreen(row[x]));
      dst[3 * x + 2] = static_cast<uint8_t>(qRed(row[x]));
    }
  }
  headerSize = 40;
  return out;
}

// ---- 8-bit text ---------------------------------------------------------------

// The 16-bit format carries 8-bit text in the character set of the font that
// draws it. Text goes out in runs, each in the first of these sets that has
// its characters: Western, Greek, Cyrillic, then the Symbol font for the
// mathematical signs that none of them has. Only what no set has becomes '?'.
enum Charset : uint8_t {
  kWestern = 0,
  kDefaultCharset = 1,
  kSymbol = 2,
  kGreek = 161,
  kCyrillic = 204
};

// The characters of bytes 80h..FFh in each code page; 0 where a byte has none.
constexpr char16_t kWesternHigh[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
constexpr char16_t kGreekHigh[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x0000, 0x2030, 0x0000, 0x2039,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0000, 0x203A, 0x0000, 0x0000, 0x0000, 0x0000, 0x00A0, 0x0385, 0x0386, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x0000, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7, 0x0388, 0x0389, 0x038A, 0x00BB,
    0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, 0x03A0, 0x03A1, 0x0000, 0x03A3,
    0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB,
    0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0000,
};
constexpr char16_t kCyrillicHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// The Symbol font's signs that are in none of the code pages, by character.
constexpr std::pair<char16_t, uint8_t> kSymbolSigns[] = {
    {0x03D1, 0x4A}, {0x03D2, 0xA1}, {0x03D5, 0x6A}, {0x03D6, 0x76}, {0x2032, 0xA2}, {0x2033, 0xB2},
    {0x2044, 0xA4}, {0x2111, 0xC1}, {0x2118, 0xC3}, {0x211C, 0xC2}, {0x2135, 0xC0}, {0x2190, 0xAC},
    {0x2191, 0xAD}, {0x2192, 0xAE}, {0x2193, 0xAF}, {0x2194, 0xAB}, {0x21B5, 0xBF}, {0x21D0, 0xDC},
    {0x21D1, 0xDD}, {0x21D2, 0xDE}, {0x21D3, 0xDF}, {0x21D4, 0xDB}, {0x2200, 0x22}, {0x2202, 0xB6},
    {0x2203, 0x24}, {0x2205, 0xC6}, {0x2207, 0xD1}, {0x2208, 0xCE}, {0x2209, 0xCF}, {0x220D, 0x27},
    {0x220F, 0xD5}, {0x2211, 0xE5}, {0x2212, 0x2D}, {0x2217, 0x2A}, {0x221A, 0xD6}, {0x221D, 0xB5},
    {0x221E, 0xA5}, {0x2220, 0xD0}, {0x2227, 0xD9}, {0x2228, 0xDA}, {0x2229, 0xC7}, {0x222A, 0xC8},
    {0x222B, 0xF2}, {0x2234, 0x5C}, {0x223C, 0x7E}, {0x2245, 0x40}, {0x2248, 0xBB}, {0x2260, 0xB9},
    {0x2261, 0xBA}, {0x2264, 0xA3}, {0x2265, 0xB3}, {0x2282, 0xCC}, {0x2283, 0xC9}, {0x2284, 0xCB},
    {0x2286, 0xCD}, {0x2287, 0xCA}, {0x2295, 0xC5}, {0x2297, 0xC4}, {0x22A5, 0x5E}, {0x22C4, 0xE0},
    {0x22C5, 0xD7}, {0x2320, 0xF3}, {0x2321, 0xF5}, {0x2329, 0xE1}, {0x232A, 0xF1}, {0x2660, 0xAA},
    {0x2663, 0xA7}, {0x2665, 0xA9}, {0x2666, 0xA8},
};

// The byte that stands for c in charset, or -1.
int ByteIn(uint8_t charset, char32_t c) {
  if (charset == kSymbol) {
    const auto* end = std::end(kSymbolSigns);
    const auto* it = std::lower_bound(std::begin(kSymbolSigns), end, c,
                                      [](const auto& e, char32_t v) { return e.first < v; });
    return it != end && it->first == c ? it->second : -1;
  }
  if (c < 0x80) return static_cast<int>(c);
  const char16_t* high = charset == kGreek      ? kGreekHigh
                         : charset == kCyrillic ? kCyrillicHigh
                                                : kWesternHigh;
  for (int i = 0; i < 128; ++i)
    if (high[i] == c) return 0x80 + i;
  return -1;
}

// A piece of text that one font draws: UTF-16 text, or for the 8-bit format
// the bytes that stand for its characters in its character set.
struct TextRun {
  uint8_t charset;
  QString text;
  std::vector<uint8_t> bytes;
};

// Splits text into runs of one character set each, of maxChars characters in
// all. A run goes on while its code page has the next character, so digits
// and blanks stay with the letters around them; the Symbol font is left again
// at once. Characters that no set has become '?'.
std::vector<TextRun> EightBitRuns(const QString& text, size_t maxChars) {
  static constexpr uint8_t kOrder[] = {kWestern, kGreek, kCyrillic, kSymbol};
  std::vector<TextRun> runs;
  size_t count = 0;
  for (char32_t c : text.toUcs4()) {
    if (count++ == maxChars) break;
    uint8_t charset = kWestern;
    int byte = -1;
    if (!runs.empty() && runs.back().charset != kSymbol) {
      charset = runs.back().charset;
      byte = ByteIn(charset, c);
    }
    for (size_t k = 0; byte < 0 && k < std::size(kOrder); ++k)
      byte = ByteIn(charset = kOrder[k], c);
    if (byte < 0) {
      byte = '?';
      charset = runs.empty() ? uint8_t{kWestern} : runs.back().charset;
    }
    if (runs.empty() || runs.back().charset != charset) runs.push_back({charset, {}, {}});
    runs.back().bytes.push_back(static_cast<uint8_t>(byte));
  }
  return runs;
}

// ---- record writers -----------------------------------------------------------

// What both formats can say; the player below decides what to say.
class GdiWriter {
 public:
  virtual ~GdiWriter() = default;
  virtual void SetMode(uint32_t fn, uint32_t value) = 0;  // fn: one of the kSet* below
  virtual void SetColor(uint32_t fn, uint32_t colorRef) = 0;
  virtual uint32_t CreatePen(const PenKey& k) = 0;
  virtual uint32_t CreateBrush(const BrushKey& k) = 0;
  virtual uint32_t CreateFont(const FontKey& k) = 0;
  virtual void Select(uint32_t handle) = 0;
  virtual void Delete(uint32_t handle) = 0;
  virtual void SaveDC() = 0;
  virtual void RestoreDC() = 0;
  virtual void IntersectClip(const TRect& r) = 0;
  virtual void Poly(bool closed, const std::vector<TPoint>& pts) = 0;
  virtual void Box(ShapeKind kind, const TRect& r, TPoint a, TPoint b) = 0;
  virtual void MoveTo(TPoint p) = 0;
  // How text is cut into pieces that each go out with a font of their
  // character set.
  virtual std::vector<TextRun> TextRuns(const QString& text) const = 0;
  // One piece, at `at` or, while text alignment updates the current
  // position, there.
  virtual void Text(TPoint at, const TextRun& run, const QFont& font) = 0;
  virtual void Dib(const TRect& dest, const QImage& image) = 0;
  virtual std::vector<uint8_t> Finish(int32_t width, int32_t height) = 0;

  enum { kBkMode, kPolyFill, kRop2, kTextAlign, kTextColor, kBkColor };
  // Text alignment flags: top left at the given point, or at the current
  // position, which each text then moves on.
  enum { kAlignTopLeft = 0, kAlignUpdateCP = 1 };
};

// Handles as GDI hands them out: the lowest free slot.
class HandleTable {
 public:
  uint32_t Take() {
    for (size_t i = 0; i < used_.size(); ++i)
      if (!used_[i]) {
        used_[i] = true;
        return static_cast<uint32_t>(i);
      }
    used_.push_back(true);
    return static_cast<uint32_t>(used_.size() - 1);
  }
  void Free(uint32_t h) {
    if (h < used_.size()) used_[h] = false;
  }
  uint32_t Size() const { return static_cast<uint32_t>(used_.size()); }

 private:
  std::vector<bool> used_;
};

class Bytes {
 public:
  void U8(uint32_t v) { b_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void I16(int32_t v) { U16(static_cast<uint16_t>(static_cast<int16_t>(Clamp16(v)))); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void Raw(const std::vector<uint8_t>& v) { b_.insert(b_.end(), v.begin(), v.end()); }
  void Pad(size_t multiple) {
    while (b_.size() % multiple) U8(0);
  }
  void Put32At(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Put16At(size_t at, uint32_t v) {
    for (int i = 0; i < 2; ++i) b_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  size_t Size() const { return b_.size(); }
  std::vector<uint8_t>& Data() { return b_; }
  static int32_t Clamp16(int32_t v) { return std::clamp(v, -32768, 32767); }

 private:
  std::vector<uint8_t> b_;
};

// ---- Windows metafile ---------------------------------------------------------

class WmfWriter : public GdiWriter {
 public:
  void SetMode(uint32_t fn, uint32_t v) override {
    static const uint16_t kFn[] = {0x0102, 0x0106, 0x0104, 0x012E};
    Begin(kFn[fn]);
    body_.U16(v);
    End();
  }
  void SetColor(uint32_t fn, uint32_t c) override {
    Begin(fn == kTextColor ? 0x0209 : 0x0201);
    body_.U32(c);
    End();
  }
  uint32_t CreatePen(const PenKey& k) override {
    Begin(0x02FA);
    body_.U16(k.style);
    body_.I16(static_cast<int32_t>(k.width));
    body_.I16(0);
    body_.U32(k.color);
    End();
    return handles_.Take();
  }
  uint32_t CreateBrush(const BrushKey& k) override {
    Begin(0x02FC);
    body_.U16(k.style);
    body_.U32(k.color);
    body_.U16(k.hatch);
    End();
    return handles_.Take();
  }
  uint32_t CreateFont(const FontKey& k) override {
    Begin(0x02FB);
    body_.I16(k.height);
    body_.I16(0);
    body_.I16(k.escapement);
    body_.I16(k.escapement);
    body_.I16(k.weight);
    body_.U8(k.italic);
    body_.U8(k.underline);
    body_.U8(k.strike);
    body_.U8(k.charset);
    body_.U8(0);
    body_.U8(0);
    body_.U8(3);  // non-antialiased quality, as the canvas draws
    body_.U8(0);
    std::string face = k.face.substr(0, 31);
    for (char ch : face) body_.U8(static_cast<uint8_t>(ch));
    for (size_t i = face.size(); i < 32; ++i) body_.U8(0);
    End();
    return handles_.Take();
  }
  void Select(uint32_t h) override {
    Begin(0x012D);
    body_.U16(h);
    End();
  }
  void Delete(uint32_t h) override {
    Begin(0x01F0);
    body_.U16(h);
    End();
    handles_.Free(h);
  }
  void SaveDC() override {
    Begin(0x001E);
    End();
  }
  void RestoreDC() override {
    Begin(0x0127);
    body_.I16(-1);
    End();
  }
  void IntersectClip(const TRect& r) override {
    Begin(0x0416);
    body_.I16(r.Bottom);
    body_.I16(r.Right);
    body_.I16(r.Top);
    body_.I16(r.Left);
    End();
  }
  void Poly(bool closed, const std::vector<TPoint>& pts) override {
    // A record holds at most 32767 points; long lines go on in pieces that
    // share their end points.
    const size_t kMax = 16000;
    if (closed && pts.size() > kMax) return Poly(false, pts);
    for (size_t from = 0; from + 1 < pts.size() || (from == 0 && closed); from += kMax - 1) {
      size_t n = std::min(pts.size() - from, kMax);
      Begin(closed ? 0x0324 : 0x0325);
      body_.I16(static_cast<int32_t>(n));
      for (size_t i = from; i < from + n; ++i) {
        body_.I16(pts[i].X);
        body_.I16(pts[i].Y);
      }
      End();
      if (closed || from + n >= pts.size()) break;
    }
  }
  void Box(ShapeKind kind, const TRect& r, TPoint a, TPoint b) override {
    switch (kind) {
      case ShapeKind::Rectangle:
        Begin(0x041B);
        break;
      case ShapeKind::Ellipse:
        Begin(0x0418);
        break;
      case ShapeKind::RoundRect:
        Begin(0x061C);
        body_.I16(a.Y);
        body_.I16(a.X);
        break;
      default:
        Begin(kind == ShapeKind::Arc ? 0x0817 : kind == ShapeKind::Pie ? 0x081A : 0x0830);
        body_.I16(b.Y);
        body_.I16(b.X);
        body_.I16(a.Y);
        body_.I16(a.X);
        break;
    }
    body_.I16(r.Bottom);
    body_.I16(r.Right);
    body_.I16(r.Top);
    body_.I16(r.Left);
    End();
  }
  void MoveTo(TPoint p) override {
    Begin(0x0214);
    body_.I16(p.Y);
    body_.I16(p.X);
    End();
  }
  std::vector<TextRun> TextRuns(const QString& text) const override {
    return EightBitRuns(text, 32000);
  }
  void Text(TPoint at, const TextRun& run, const QFont&) override {
    Begin(0x0521);
    body_.I16(static_cast<int32_t>(run.bytes.size()));
    body_.Raw(run.bytes);
    if (run.bytes.size() % 2) body_.U8(0);
    body_.I16(at.Y);
    body_.I16(at.X);
    End();
  }
  void Dib(const TRect& d, const QImage& image) override {
    uint32_t headerSize = 0;
    std::vector<uint8_t> dib = MakeDib(image, headerSize);
    Begin(0x0F43);
    body_.U32(0x00CC0020);  // source copy
    body_.U16(0);           // RGB colours
    body_.I16(image.height());
    body_.I16(image.width());
    body_.I16(0);
    body_.I16(0);
    body_.I16(d.Height());
    body_.I16(d.Width());
    body_.I16(d.Top);
    body_.I16(d.Left);
    body_.Raw(dib);
    End();
  }
  std::vector<uint8_t> Finish(int32_t width, int32_t height) override {
    Begin(0x0000);
    End();
    Bytes out;
    // Placeable header: the frame in pixels at 96 per inch.
    const int32_t w = Bytes::Clamp16(width), h = Bytes::Clamp16(height);
    const uint16_t words[10] = {
        0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h), 96, 0, 0};
    uint16_t sum = 0;
    for (uint16_t v : words) {
      out.U16(v);
      sum ^= v;
    }
    out.U16(sum);
    // The header that starts the metafile proper; then the frame's window.
    const uint32_t headerWords = 9, windowWords = 10;
    out.U16(1);
    out.U16(headerWords);
    out.U16(0x0300);
    out.U32(static_cast<uint32_t>(headerWords + windowWords + body_.Size() / 2));
    out.U16(std::max<uint32_t>(handles_.Size(), 1));
    out.U32(std::max<uint32_t>(maxRecord_, 5));
    out.U16(0);
    for (auto [fn, x, y] : {std::tuple{0x020B, 0, 0}, std::tuple{0x020C, w, h}}) {
      out.U32(5);
      out.U16(static_cast<uint32_t>(fn));
      out.I16(y);
      out.I16(x);
    }
    out.Raw(body_.Data());
    return std::move(out.Data());
  }

 private:
  void Begin(uint16_t fn) {
    start_ = body_.Size();
    body_.U32(0);
    body_.U16(fn);
  }
  void End() {
    body_.Pad(2);
    uint32_t words = static_cast<uint32_t>((body_.Size() - start_) / 2);
    body_.Put32At(start_, words);
    maxRecord_ = std::max(maxRecord_, words);
  }
  Bytes body_;
  size_t start_ = 0;
  uint32_t maxRecord_ = 0;
  HandleTable handles_;
};

// ---- enhanced metafile --------------------------------------------------------

class EmfWriter : public GdiWriter {
 public:
  EmfWriter() { handles_.Take(); }  // handle 0 stands for the metafile itself
  void SetMode(uint32_t fn, uint32_t v) override {
    static const uint32_t kType[] = {18, 19, 20, 22};
    Begin(kType[fn]);
    body_.U32(v);
    End();
  }
  void SetColor(uint32_t fn, uint32_t c) override {
    Begin(fn == kTextColor ? 24 : 25);
    body_.U32(c);
    End();
  }
  uint32_t CreatePen(const PenKey& k) override {
    uint32_t h = handles_.Take();
    Begin(38);
    body_.U32(h);
    body_.U32(k.style);
    body_.I32(static_cast<int32_t>(k.width));
    body_.I32(0);
    body_.U32(k.color);
    End();
    return h;
  }
  uint32_t CreateBrush(const BrushKey& k) override {
    uint32_t h = handles_.Take();
    Begin(39);
    body_.U32(h);
    body_.U32(k.style);
    body_.U32(k.color);
    body_.U32(k.hatch);
    End();
    return h;
  }
  uint32_t CreateFont(const FontKey& k) override {
    uint32_t h = handles_.Take();
    Begin(82);
    body_.U32(h);
    body_.I32(k.height);
    body_.I32(0);
    body_.I32(k.escapement);
    body_.I32(k.escapement);
    body_.I32(k.weight);
    body_.U8(k.italic);
    body_.U8(k.underline);
    body_.U8(k.strike);
    body_.U8(k.charset);
    body_.U8(0);
    body_.U8(0);
    body_.U8(3);
    body_.U8(0);
    QString face = QString::fromUtf8(k.face.c_str()).left(31);
    for (QChar ch : face) body_.U16(ch.unicode());
    for (qsizetype i = face.size(); i < 32; ++i) body_.U16(0);
    End();
    return h;
  }
  void Select(uint32_t h) override {
    Begin(37);
    body_.U32(h);
    End();
  }
  void Delete(uint32_t h) override {
    Begin(40);
    body_.U32(h);
    End();
    handles_.Free(h);
  }
  void SaveDC() override {
    Begin(33);
    End();
  }
  void RestoreDC() override {
    Begin(34);
    body_.I32(-1);
    End();
  }
  void IntersectClip(const TRect& r) override {
    Begin(30);
    Rect(r);
    End();
  }
  void Poly(bool closed, const std::vector<TPoint>& pts) override {
    Begin(closed ? 3 : 4);
    TRect b{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (TPoint p : pts)
      b = {std::min(b.Left, p.X), std::min(b.Top, p.Y), std::max(b.Right, p.X),
           std::max(b.Bottom, p.Y)};
    Rect(b);
    body_.U32(static_cast<uint32_t>(pts.size()));
    for (TPoint p : pts) {
      body_.I32(p.X);
      body_.I32(p.Y);
    }
    End();
  }
  void Box(ShapeKind kind, const TRect& r, TPoint a, TPoint b) override {
    switch (kind) {
      case ShapeKind::Rectangle:
        Begin(43);
        Rect(r);
        break;
      case ShapeKind::Ellipse:
        Begin(42);
        Rect(r);
        break;
      case ShapeKind::RoundRect:
        Begin(44);
        Rect(r);
        body_.I32(a.X);
        body_.I32(a.Y);
        break;
      default:
        Begin(kind == ShapeKind::Arc ? 45 : kind == ShapeKind::Pie ? 47 : 46);
        Rect(r);
        body_.I32(a.X);
        body_.I32(a.Y);
        body_.I32(b.X);
        body_.I32(b.Y);
        break;
    }
    End();
  }
  void MoveTo(TPoint p) override {
    Begin(27);
    body_.I32(p.X);
    body_.I32(p.Y);
    End();
  }
  // UTF-16 carries any text in one piece.
  std::vector<TextRun> TextRuns(const QString& text) const override {
    return {{kDefaultCharset, text, {}}};
  }
  void Text(TPoint at, const TextRun& run, const QFont& font) override {
    // UTF-16 text with the advances the canvas measured, so that the
    // player places the characters where the canvas did.
    const QString& text = run.text;
    QFontMetrics fm(font);
    const qsizetype n = text.size();
    Begin(84);
    const TRect bounds = Bounds(at.X, at.Y, fm.horizontalAdvance(text), fm.height());
    Rect(bounds);
    body_.U32(1);  // compatible graphics mode
    body_.F32(0);
    body_.F32(0);
    body_.I32(at.X);
    body_.I32(at.Y);
    body_.U32(static_cast<uint32_t>(n));
    const uint32_t offString = 8 + 16 + 12 + 8 + 4 + 4 + 4 + 16 + 4;
    const uint32_t stringBytes = static_cast<uint32_t>((n * 2 + 3) & ~qsizetype(3));
    body_.U32(offString);
    body_.U32(0);  // options
    Rect({0, 0, -1, -1});
    body_.U32(offString + stringBytes);
    for (QChar ch : text) body_.U16(ch.unicode());
    body_.Pad(4);
    for (qsizetype i = 0; i < n; ++i)
      body_.U32(static_cast<uint32_t>(fm.horizontalAdvance(text.mid(i, 1))));
    End();
  }
  void Dib(const TRect& d, const QImage& image) override {
    uint32_t headerSize = 0;
    std::vector<uint8_t> dib = MakeDib(image, headerSize);
    Begin(81);
    Rect({d.Left, d.Top, d.Right - 1, d.Bottom - 1});
    body_.I32(d.Left);
    body_.I32(d.Top);
    body_.I32(0);
    body_.I32(0);
    body_.I32(image.width());
    body_.I32(image.height());
    const uint32_t offBmi = 8 + 16 + 4 * 6 + 4 * 4 + 4 * 2 + 4 * 2;
    body_.U32(offBmi);
    body_.U32(headerSize);
    body_.U32(offBmi + headerSize);
    body_.U32(static_cast<uint32_t>(dib.size() - headerSize));
    body_.U32(0);           // RGB colours
    body_.U32(0x00CC0020);  // source copy
    body_.I32(d.Width());
    body_.I32(d.Height());
    body_.Raw(dib);
    End();
  }
  std::vector<uint8_t> Finish(int32_t width, int32_t height) override {
    Begin(14);
    body_.U32(0);
    body_.U32(16);
    body_.U32(20);
    End();
    Bytes out;
    const uint32_t headerSize = 108;
    out.U32(1);
    out.U32(headerSize);
    // Bounds in pixels, frame in hundredths of a millimetre, both inclusive.
    for (int32_t v : {0, 0, std::max(width - 1, 0), std::max(height - 1, 0)}) out.I32(v);
    auto hmm = [](int32_t px) {
      return static_cast<int32_t>(std::lround(std::max(px - 1, 0) * 2540.0 / 96));
    };
    for (int32_t v : {0, 0, hmm(width), hmm(height)}) out.I32(v);
    out.U32(0x464D4520);  // " EMF"
    out.U32(0x10000);
    out.U32(static_cast<uint32_t>(headerSize + body_.Size()));
    out.U32(records_ + 1);
    out.U16(handles_.Size());
    out.U16(0);
    out.U32(0);  // no description
    out.U32(0);
    out.U32(0);  // no palette
    // A reference device of 96 pixels per inch.
    out.I32(1920);
    out.I32(1440);
    out.I32(508);
    out.I32(381);
    out.U32(0);  // no pixel format
    out.U32(0);
    out.U32(0);  // no OpenGL
    out.I32(508000);
    out.I32(381000);
    out.Raw(body_.Data());
    return std::move(out.Data());
  }

 private:
  void Rect(const TRect& r) {
    body_.I32(r.Left);
    body_.I32(r.Top);
    body_.I32(r.Right);
    body_.I32(r.Bottom);
  }
  void Begin(uint32_t type) {
    start_ = body_.Size();
    body_.U32(type);
    body_.U32(0);
  }
  void End() {
    body_.Pad(4);
    body_.Put32At(start_ + 4, static_cast<uint32_t>(body_.Size() - start_));
    ++records_;
  }
  Bytes body_;
  size_t start_ = 0;
  uint32_t records_ = 0;
  HandleTable handles_;
};

// ---- cutting to the visible area ------------------------------------------------

// Lines and polygons are cut to the visible area (a little beyond it, so that
// the clip region still decides each edge pixel): players that size a picture
// by everything drawn, or that drop clip regions, then still show it right.
std::vector<std::vector<TPoint>> CutPolyline(const std::vector<TPoint>& pts, const TRect& lim) {
  std::vector<std::vector<TPoint>> runs;
  std::vector<TPoint> run;
  auto round = [](double v) { return static_cast<int32_t>(std::lround(v)); };
  for (size_t i = 1; i < pts.size(); ++i) {
    // Liang-Barsky on the segment pts[i-1] -> pts[i].
    const double x0 = pts[i - 1].X, y0 = pts[i - 1].Y, dx = pts[i].X - x0, dy = pts[i].Y - y0;
    double t0 = 0, t1 = 1;
    bool visible = true;
    auto edge = [&](double p, double q) {
      if (p == 0) return q >= 0;
      double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    visible = edge(-dx, x0 - lim.Left) && edge(dx, lim.Right - x0) && edge(-dy, y0 - lim.Top) &&
              edge(dy, lim.Bottom - y0);
    if (!visible) {
      if (run.size() >= 2) runs.push_back(run);
      run.clear();
      continue;
    }
    TPoint a = t0 == 0 ? pts[i - 1] : TPoint{round(x0 + t0 * dx), round(y0 + t0 * dy)};
    TPoint b = t1 == 1 ? pts[i] : TPoint{round(x0 + t1 * dx), round(y0 + t1 * dy)};
    if (run.empty() || t0 > 0) {
      if (run.size() >= 2) runs.push_back(run);
      run = {a};
    }
    run.push_back(b);
    if (t1 < 1) {
      runs.push_back(run);
      run.clear();
    }
  }
  if (run.size() >= 2) runs.push_back(run);
  return runs;
}

// Sutherland-Hodgman against the four sides of lim.
std::vector<TPoint> CutPolygon(const std::vector<TPoint>& pts, const TRect& lim) {
  bool inside = true;
  for (TPoint p : pts) inside = inside && lim.Contains(p);
  if (inside) return pts;
  std::vector<std::pair<double, double>> poly;
  for (TPoint p : pts) poly.emplace_back(p.X, p.Y);
  for (int side = 0; side < 4 && !poly.empty(); ++side) {
    auto in = [&](const std::pair<double, double>& p) {
      switch (side) {
        case 0:
          return p.first >= lim.Left;
        case 1:
          return p.first <= lim.Right;
        case 2:
          return p.second >= lim.Top;
        default:
          return p.second <= lim.Bottom;
      }
    };
    auto cross = [&](const std::pair<double, double>& a, const std::pair<double, double>& b) {
      const double edge = side == 0   ? lim.Left
                          : side == 1 ? lim.Right
                          : side == 2 ? lim.Top
                                      : lim.Bottom;
      if (side < 2) {
        double t = (edge - a.first) / (b.first - a.first);
        return std::pair{edge, a.second + t * (b.second - a.second)};
      }
      double t = (edge - a.second) / (b.second - a.second);
      return std::pair{a.first + t * (b.first - a.first), edge};
    };
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& cur = poly[i];
      const auto& prev = poly[(i + poly.size() - 1) % poly.size()];
      if (in(cur)) {
        if (!in(prev)) out.push_back(cross(prev, cur));
        out.push_back(cur);
      } else if (in(prev)) {
        out.push_back(cross(prev, cur));
      }
    }
    poly = std::move(out);
  }
  std::vector<TPoint> res;
  for (auto [x, y] : poly) res.push_back({DeviceCoord(x), DeviceCoord(y)});
  return res;
}

// ---- the player ---------------------------------------------------------------

// Walks the records in frame pixels and says each one with as few state
// changes as the writer's player needs.
class Player {
 public:
  Player(GdiWriter& w, int32_t width, int32_t height) : w_(w), frame_{0, 0, width, height} {
    w_.SetMode(GdiWriter::kPolyFill, 1);                          // alternate, as the canvas fills
    w_.SetMode(GdiWriter::kTextAlign, GdiWriter::kAlignTopLeft);  // like TextOut
  }

  void Play(const MetaRecord& rec) {
    const TPaintState& st = rec.state;
    Clip(st);
    const TCanvasMap& m = st.Map;
    auto X = [&](double x) { return DeviceCoord(x * m.ScaleX + m.OffsetX); };
    auto Y = [&](double y) { return DeviceCoord(y * m.ScaleY + m.OffsetY); };
    auto P = [&](TPoint p) { return TPoint{X(p.X), Y(p.Y)}; };
    auto R = [&](const TRect& r) {
      return NormalizeRect({X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)});
    };
    const bool pen = st.Pen.Style != psClear && st.Pen.Mode != pmNop;
    const TRect seen = st.Clipping ? IntersectRect(st.ClipRect, frame_) : frame_;
    if (seen.IsEmpty()) return;
    const TRect lim{seen.Left - 2, seen.Top - 2, seen.Right + 2, seen.Bottom + 2};
    switch (rec.op) {
      case MetaRecord::kPolyline: {
        if (!pen || rec.points.size() < 2) return;
        UsePen(st);
        Rop(st.Pen.Mode);
        std::vector<TPoint> pts;
        for (TPoint p : rec.points) pts.push_back(P(p));
        for (const auto& run : CutPolyline(pts, lim)) w_.Poly(false, run);
        break;
      }
      case MetaRecord::kShape: {
        const ShapeArgs& s = rec.shape;
        const bool brush = st.Brush.Style != bsClear && s.Kind != ShapeKind::Arc;
        if (!pen && !brush) return;
        // Without an outline a solid shape is outlined in its own colour, so
        // that it covers the same pixels in every player.
        if (pen)
          UsePen(st);
        else
          UsePen(PenKey{0, 0, ColorRef(st.Brush.Color)}, st.Brush.Style == bsSolid);
        UseBrush(st, brush);
        Rop(st.Pen.Mode);
        if (s.Kind == ShapeKind::Polygon) {
          if (s.Points.size() < 2) return;
          std::vector<TPoint> pts;
          for (TPoint p : s.Points) pts.push_back(P(p));
          pts = CutPolygon(pts, lim);
          if (pts.size() >= 2) w_.Poly(true, pts);
        } else {
          TPoint a = s.A, b = s.B;
          if (s.Kind == ShapeKind::RoundRect)
            a = {static_cast<int32_t>(std::lround(a.X * std::abs(m.ScaleX))),
                 static_cast<int32_t>(std::lround(a.Y * std::abs(m.ScaleY)))};
          else
            a = P(a), b = P(b);
          TRect r = R(s.R);
          // Edges of a rectangle beyond the visible area are never seen.
          if (s.Kind == ShapeKind::Rectangle) r = IntersectRect(r, lim);
          if (r.IsEmpty()) return;
          w_.Box(s.Kind, r, a, b);
        }
        break;
      }
      case MetaRecord::kFillRect: {
        if (st.Brush.Style == bsClear) return;
        UsePen(PenKey{0, 0, ColorRef(st.Brush.Color)}, st.Brush.Style == bsSolid);
        UseBrush(st, true);
        Rop(pmCopy);
        TRect r = IntersectRect(R(rec.rect), lim);
        if (r.IsEmpty()) return;
        w_.Box(ShapeKind::Rectangle, r, {}, {});
        break;
      }
      case MetaRecord::kText: {
        if (rec.text.empty()) return;
        TFontData f = st.Font;
        f.Height = static_cast<int32_t>(std::lround(f.Height * std::abs(m.ScaleY)));
        if (f.Height == 0) f.Height = st.Font.Height < 0 ? -1 : 1;
        Color(GdiWriter::kTextColor, ColorRef(st.Font.Color), textColor_);
        const bool opaque = st.Brush.Style == bsSolid;
        if (opaque) Color(GdiWriter::kBkColor, ColorRef(st.Brush.Color), bkColor_);
        Mode(GdiWriter::kBkMode, opaque ? 2 : 1, bkMode_);
        Rop(pmCopy);
        const TPoint at = P(rec.points.front());
        const QFont font = detail::ToQFont(f);
        const std::vector<TextRun> runs = w_.TextRuns(DecodeText(rec.text));
        // Pieces in several fonts follow each other as the player measures
        // them. The alignment is top left again before any other record.
        const bool pieces = runs.size() > 1;
        if (pieces) {
          w_.SetMode(GdiWriter::kTextAlign, GdiWriter::kAlignUpdateCP);
          w_.MoveTo(at);
        }
        for (const TextRun& run : runs) {
          UseFont(f, run.charset);
          w_.Text(at, run, font);
        }
        if (pieces) w_.SetMode(GdiWriter::kTextAlign, GdiWriter::kAlignTopLeft);
        break;
      }
      case MetaRecord::kImage: {
        if (!rec.image || rec.image->isNull()) return;
        TRect src = IntersectRect(rec.src, {0, 0, rec.image->width(), rec.image->height()});
        TRect dest = R(rec.rect);
        if (src.IsEmpty() || dest.IsEmpty()) return;
        w_.Dib(dest, rec.image->copy(src.Left, src.Top, src.Width(), src.Height()));
        break;
      }
    }
  }

  std::vector<uint8_t> Finish(int32_t width, int32_t height) {
    Unclip();
    return w_.Finish(width, height);
  }

 private:
  void Clip(const TPaintState& st) {
    std::optional<TRect> want;
    if (st.Clipping) want = st.ClipRect;
    if (want == clip_) return;
    Unclip();
    if (want) {
      w_.SaveDC();
      w_.IntersectClip(*want);
      clip_ = want;
    }
  }
  void Unclip() {
    if (!clip_) return;
    // The saved state comes back: objects and modes as they were before;
    // what was made inside the clip is deleted.
    w_.RestoreDC();
    clip_.reset();
    if (pen_ && !saved_.Holds(pen_->second)) w_.Delete(pen_->second);
    if (brush_ && !saved_.Holds(brush_->second)) w_.Delete(brush_->second);
    if (font_ && !saved_.Holds(font_->second)) w_.Delete(font_->second);
    pen_ = saved_.pen;
    brush_ = saved_.brush;
    font_ = saved_.font;
    rop_ = saved_.rop;
    bkMode_ = saved_.bkMode;
    textColor_ = saved_.textColor;
    bkColor_ = saved_.bkColor;
  }
  template <class Key>
  void Use(std::optional<std::pair<Key, uint32_t>>& cur, const Key& k,
           uint32_t (GdiWriter::*create)(const Key&)) {
    if (cur && cur->first == k) return;
    uint32_t h = (w_.*create)(k);
    w_.Select(h);
    // An object selected in a saved state must live until that state returns.
    if (cur && !(clip_ && saved_.Holds(cur->second))) w_.Delete(cur->second);
    cur = std::pair{k, h};
    if (!clip_) saved_.Take(cur->second, k);
  }
  void UsePen(const TPaintState& st) {
    int32_t width = st.Pen.Width <= 1 && st.Map.IsIdentity()
                        ? 0
                        : static_cast<int32_t>(
                              std::lround(std::max(st.Pen.Width, 1) * std::abs(st.Map.ScaleX)));
    UsePen(PenKey{PenStyleOf(st.Pen.Style), static_cast<uint32_t>(std::max(width, 0)),
                  ColorRef(st.Pen.Color)},
           true);
  }
  void UsePen(PenKey k, bool visible) {
    if (!visible) k = PenKey{5, 0, 0};
    Use(pen_, k, &GdiWriter::CreatePen);
  }
  void UseBrush(const TPaintState& st, bool visible) {
    auto [style, hatch] = BrushStyleOf(visible ? st.Brush.Style : bsClear);
    Use(brush_, BrushKey{style, style == 1 ? 0 : ColorRef(st.Brush.Color), hatch},
        &GdiWriter::CreateBrush);
  }
  void UseFont(const TFontData& f, uint8_t charset) {
    Use(font_,
        FontKey{f.Height, f.Orientation, f.Style.Contains(fsBold) ? 700 : 400,
                f.Style.Contains(fsItalic), f.Style.Contains(fsUnderline),
                f.Style.Contains(fsStrikeOut), charset == kSymbol ? "Symbol" : f.Name, charset},
        &GdiWriter::CreateFont);
  }
  void Rop(TPenMode m) { Mode(GdiWriter::kRop2, Rop2Of(m), rop_); }
  void Mode(uint32_t fn, uint32_t v, std::optional<uint32_t>& cur) {
    if (cur == v) return;
    w_.SetMode(fn, v);
    cur = v;
    if (!clip_) saved_.Note(fn, v);
  }
  void Color(uint32_t fn, uint32_t c, std::optional<uint32_t>& cur) {
    if (cur == c) return;
    w_.SetColor(fn, c);
    cur = c;
    if (!clip_) saved_.Note(fn, c);
  }

  // The state outside any clip, which a RestoreDC brings back.
  struct Saved {
    std::optional<std::pair<PenKey, uint32_t>> pen;
    std::optional<std::pair<BrushKey, uint32_t>> brush;
    std::optional<std::pair<FontKey, uint32_t>> font;
    std::optional<uint32_t> rop, bkMode, textColor, bkColor;
    bool Holds(uint32_t h) const {
      return (pen && pen->second == h) || (brush && brush->second == h) ||
             (font && font->second == h);
    }
    void Take(uint32_t h, const PenKey& k) { pen = std::pair{k, h}; }
    void Take(uint32_t h, const BrushKey& k) { brush = std::pair{k, h}; }
    void Take(uint32_t h, const FontKey& k) { font = std::pair{k, h}; }
    void Note(uint32_t fn, uint32_t v) {
      if (fn == GdiWriter::kRop2) rop = v;
      if (fn == GdiWriter::kBkMode) bkMode = v;
      if (fn == GdiWriter::kTextColor) textColor = v;
      if (fn == GdiWriter::kBkColor) bkColor = v;
    }
  } saved_;

  GdiWriter& w_;
  TRect frame_;
  std::optional<TRect> clip_;
  std::optional<std::pair<PenKey, uint32_t>> pen_;
  std::optional<std::pair<BrushKey, uint32_t>> brush_;
  std::optional<std::pair<FontKey, uint32_t>> font_;
  std::optional<uint32_t> rop_, bkMode_, textColor_, bkColor_;
};

std::vector<uint8_t> Write(GdiWriter& w, const TMetafile& mf) {
  detail::EnsureQtApplication();
  const int32_t width = std::max(mf.Width(), 1), height = std::max(mf.Height(), 1);
  Player player(w, width, height);
  for (const MetaRecord& rec : mf.Data().records) player.Play(rec);
  return player.Finish(width, height);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<uint8_t> TMetafile::SaveToWmf() const {
  WmfWriter w;
  return Write(w, *this);
}

std::vector<uint8_t> TMetafile::SaveToEmf() const {
  EmfWriter w;
  return Write(w, *this);
}

std::vector<uint8_t> TMetafile::SaveToPdf() const {
  detail::EnsureQtApplication();
  QByteArray bytes;
  {
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buf);
    const int32_t w = std::max(width_, 1), h = std::max(height_, 1);
    // One page of the frame's size, a pixel being 1/96 inch.
    pdf.setResolution(96);
    pdf.setCreator("VRX");
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(w * 0.75, h * 0.75), QPageSize::Point),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    auto dev = std::make_shared<detail::DocumentDevice>(&pdf, w, h, 96);
    TCanvas c(dev);
    c.Draw(0, 0, *this);
    dev->Finish();
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string TMetafile::FileFormat(const std::string& fileName) {
  const std::string ext = detail::FileExtension(fileName);
  for (const char* known : {"svg", "wmf", "emf", "pdf"})
    if (ext == known) return ext;
  return {};
}

std::vector<uint8_t> TMetafile::SaveToBytes(const std::string& format) const {
  const std::string f = Lower(format);
  if (f == "wmf") return SaveToWmf();
  if (f == "emf") return SaveToEmf();
  if (f == "pdf") return SaveToPdf();
  if (f == "svg") {
    std::string svg = SaveToSvg();
    return std::vector<uint8_t>(svg.begin(), svg.end());
  }
  throw EInOutError("Metafiles are not written as '" + format + "' (use svg, wmf, emf or pdf)", 5);
}

}  // namespace vrx
