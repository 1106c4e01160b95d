// Files and export of TRIdidi: the list as binary records and as a readable
// dump, and the whole chart on a bitmap, the clipboard, a metafile or a
// printed page.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "vrx/chart/Chart.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/host/Forms.h"
#include "vrx/host/Printers.h"
#include "vrx/host/SafeFile.h"
#include "vrx/host/StringList.h"

namespace vrx::chart {

// The records are written and read as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

// Closes the file when a File goes out of scope. unique_ptr skips the deleter for a null pointer,
// so a failed fopen needs no check.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Fixed-width uppercase hex; higher digits beyond `digits` are dropped. E.g. Hex(0x1A, 4) is
// "001A".
std::string Hex(uint32_t v, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
  return s;
}

// Fixed point with four decimals, as wide as the number needs.
std::string Fixed4(double v) {
  // The first call only measures. The second writes n characters plus the terminator into the
  // string's buffer.
  int n = std::snprintf(nullptr, 0, "%.4f", v);
  std::string s(static_cast<size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, "%.4f", v);
  return s;
}

std::string Point(double x, double y) {
  return "[" + Fixed4(x) + "/" + Fixed4(y) + "]";
}

// Returns nullptr for the two unnamed kinds and for any value past the table, and the dump then
// leaves out the elemtype line.
const char* KindName(uint8_t k) {
  static constexpr const char* kNames[kItemKindCount] = {
      "tkNone", "tkMarkAt", "tkLine",    "tkLineTo", "tkRect", "tkRectFrame",  "tk3DBar",
      "tkText", "tkMoveTo", "tkEllipse", nullptr,    nullptr,  "tkMoveRelPix", "tkLineRelPix"};
  return k < kItemKindCount ? kNames[k] : nullptr;
}

std::string FrameName(uint8_t f) {
  static constexpr const char* kNames[] = {"rbLowered", "rbRaised", "rbEmbossed", "rbEngraved"};
  return f < 4 ? kNames[f] : std::to_string(f);  // a record read from a damaged file
}

int32_t RoundInt(double v) {
  // NaN compares unequal to itself and maps to 0. Other values are clamped to ±INT32_MAX before
  // rounding, so lround cannot overflow.
  if (!(v == v)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::lround(std::clamp(v, -kMax, kMax)));
}

// Adds in 64 bits and saturates at the int32 limits.
int32_t AddClamped(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

bool UsableScale(double s) {
  // Zero, negative, NaN and infinite scales are refused, so every print call returns without
  // output for them.
  return s > 0 && std::isfinite(s);
}

struct PrinterRes {
  int32_t ppi, lpx, lpy, pw;
};

PrinterRes Resolutions() {
  TPrinter& p = vrx::Printer();
  // Printer pixels per inch are floored at 1, because the mappings and offsets divide by them.
  return {vrx::Screen().PixelsPerInch(), std::max(1, p.GetDeviceCaps(LOGPIXELSX)),
          std::max(1, p.GetDeviceCaps(LOGPIXELSY)), p.GetDeviceCaps(PHYSICALWIDTH)};
}

// One screen pixel becomes ScaleF / PPI inches on the page.
void ScaleMapping(TCanvas& c, const PrinterRes& r, double s) {
  // ppi screen pixels span lpx * s printer pixels; e.g. ppi 96, lpx 600 and s 1 put 96 screen
  // pixels on 600 printer pixels, one inch.
  c.SetWindowExt(r.ppi, r.ppi);
  c.SetViewportExt(std::max(1, RoundInt(r.lpx * s)), std::max(1, RoundInt(r.lpy * s)));
}

void UnitMapping(TCanvas& c, const PrinterRes& r) {
  c.SetWindowExt(r.ppi, r.ppi);
  c.SetViewportExt(r.ppi, r.ppi);
}

// Moves (X, Y) past a chart of w x h screen pixels printed at scale s.
void Advance(int32_t& X, int32_t& Y, int32_t w, int32_t h, const PrinterRes& r, double s) {
  // E.g. w = 480, ppi 96, s = 2 and lpx 600 move X by 480 / 96 * 2 * 600 = 6000 printer pixels.
  X = AddClamped(X, RoundInt(double(w) / r.ppi * s * r.lpx));
  Y = AddClamped(Y, RoundInt(double(h) / r.ppi * s * r.lpy));
}

}  // namespace

// While alive, a black-on-white chart; the colours come back at the end,
// whichever way the export leaves.
struct TRIdidi::BlackWhiteColours {
  // Saves the three chart colours and the font colour only when on, then paints white areas with
  // black scales and text.
  BlackWhiteColours(TRIdidi& c, bool on) : c_(c), on_(on) {
    if (!on_) return;
    wind_ = c.windColor_;
    chart_ = c.chartColor_;
    scale_ = c.scaleColor_;
    font_ = c.Font().Color();
    c.windColor_ = c.chartColor_ = clWhite;
    c.scaleColor_ = clBlack;
    c.Font().SetColor(clBlack);
  }
  ~BlackWhiteColours() { Restore(); }
  // Clears on_ first, so an explicit Restore followed by the destructor restores only once.
  void Restore() {
    if (!on_) return;
    on_ = false;
    c_.windColor_ = wind_;
    c_.chartColor_ = chart_;
    c_.scaleColor_ = scale_;
    c_.Font().SetColor(font_);
  }
  BlackWhiteColours(const BlackWhiteColours&) = delete;
  BlackWhiteColours& operator=(const BlackWhiteColours&) = delete;

 private:
  TRIdidi& c_;
  bool on_;
  TColor wind_ = 0, chart_ = 0, scale_ = 0, font_ = 0;
};

// ---- list files ---------------------------------------------------------------------

bool TRIdidi::SaveLinkedList(const std::string& FileName) {
  TSafeFile f;
  if (!f.Open(FileName)) return false;
  // Each record from head up to, but not including, the tail sentinel is written whole, link
  // fields included. The first failed write returns false.
  for (const TDrawCan* p = list_->head; p != list_->tail; p = p->Next())
    if (!f.Write(p, sizeof(TDrawCan))) return false;
  return f.Commit();
}

bool TRIdidi::LoadLinkedList(const std::string& FileName, bool Append) {
  bool whole = false;
  try {
    // Without Append, the chart gets a fresh empty list, and it stays empty if the file cannot be
    // opened.
    if (!Append) list_ = std::make_shared<detail::ItemList>();
    if (File f{std::fopen(FileName.c_str(), "rb")}) {
      // Bytes before x1 keep the links Append gave the new item, so stored link values are never
      // used.
      constexpr size_t kLinks = offsetof(TDrawCan, x1);
      unsigned char rec[sizeof(TDrawCan)];
      size_t got;
      // The loop stops at the first short read, so a trailing partial record is skipped.
      while ((got = std::fread(rec, 1, sizeof rec, f.get())) == sizeof rec) {
        const uint8_t kind = rec[offsetof(TDrawCan, ElemType)];
        // A sentinel or selector kind in the middle of the list would end
        // the walks early and leave the counts wrong.
        if (!detail::StorableKind(kind)) continue;
        TDrawCan* item = list_->Append();
        std::memcpy(reinterpret_cast<unsigned char*>(item) + kLinks, rec + kLinks,
                    sizeof rec - kLinks);
        // Keeps the per-kind counts in step with the appended items.
        ++list_->itemCount[kind];
      }
      // A piece shorter than a record is what a cut-off file ends in.
      whole = got == 0 && !std::ferror(f.get());
    }
  } catch (...) {
    // Whatever was read stays, and the whole group shows it.
    AdjustCanInfoOfSharedCharts();
    throw;
  }
  AdjustCanInfoOfSharedCharts();
  Repaint();
  return whole;
}

bool TRIdidi::SaveLinkedListASC(const std::string& FileName) {
  std::string out;
  auto line = [&out](const std::string& s) {
    out += s;
    out += vrx::sLineBreak;
  };
  int32_t n = 0;
  // Stops only at the tail, which is itself dumped with its header, links and kind.
  for (const TDrawCan* p = list_->head;; p = p->Next()) {
    line("");
    line("------ item " + std::to_string(++n) + " ------");
    line("self: " + Hex(list_->RefOf(p), 8));
    line("prev: " + Hex(p->PrevRef, 8));
    line("next: " + Hex(p->NextRef, 8));
    const uint8_t k = p->ElemType;
    if (const char* name = KindName(k)) line(" elemtype: " + std::string(name));
    if (p == list_->tail) break;
    line(" startpnt: " + Point(p->x1, p->y1));
    line("    color: " + Hex(p->Color, 8));
    line(" penstyle: " + Hex(p->PenStyle, 2));
    line("linewidth: " + std::to_string(p->LineWidth));
    line(" classnum: " + std::to_string(p->ClassNum));
    switch (k) {
      case tkMarkAt:
        line(" marktype: " + std::to_string(p->MarkType));
        break;
      case tkLine:
        line(" endpoint: " + Point(p->x2, p->y2));
        break;
      case tkRect:
        line("   corner: " + Point(p->x2, p->y2));
        line("fillcolor: " + Hex(p->FillColor, 8));
        line(std::string("  transp.: ") + (p->Transp ? "TRUE" : "FALSE"));
        break;
      case tkRectFrame:
        line("   corner: " + Point(p->x2, p->y2));
        line("fillcolor: " + Hex(p->FillColor, 8));
        line("frametype: " + FrameName(p->FrameType));
        line("shadowcol: " + Hex(p->ShadowCol, 8));
        line("hilitecol: " + Hex(p->HiliteCol, 8));
        break;
      case tkEllipse:
        line(" halfaxes: " + Fixed4(p->x2) + " " + Fixed4(p->y2));
        line("fillcolor: " + Hex(p->FillColor, 8));
        line(std::string("  transp.: ") + (p->Transp ? "TRUE" : "FALSE"));
        break;
      case tk3DBar:
        line(" endpoint: " + Point(p->x2, p->y2));
        line("fillcolor: " + Hex(p->FillColor, 8));
        line("    depth: " + std::to_string(p->Depth));
        line("    angle: " + std::to_string(p->Angle));
        break;
      case tkText:
        // The text is quoted as is; quotes inside it are not escaped.
        line("     text: '" + p->Text() + "'");
        line("     size: " + std::to_string(p->TextSize()));
        break;
      default:
        break;
    }
  }
  return SaveFileSafely(FileName, out);
}

// ---- pictures -----------------------------------------------------------------------

void TRIdidi::CopyToBitmap(TBitmap* Bmp, bool BlackWhite) {
  // A null bitmap is ignored. The colours come back when colours leaves scope.
  if (!Bmp) return;
  BlackWhiteColours colours(*this, BlackWhite);
  Bmp->SetSize(Width(), Height());
  // The copy looks like the chart on screen, smoothed or not.
  const bool smooth = Bmp->Canvas().Antialias();
  Bmp->Canvas().SetAntialias(antialiased_);
  ConstructChartBmp(Bmp->Canvas());
  // The items go on a bitmap of their own, so the data bitmap on screen
  // (which new items are added to) stays as it is.
  SizeDataBitmap();
  TBitmap data(dataBmp_->Width(), dataBmp_->Height());
  data.Canvas().SetAntialias(antialiased_);
  InitGraf(data.Canvas(), 0, 0);
  ConstructDataBmp(data.Canvas(), 0, 0, BlackWhite, list_->head);
  // The items land at the rim offset, where the data area sits in the frame.
  Bmp->Canvas().Draw(lRim_, tRim_, data);
  Bmp->Canvas().SetAntialias(smooth);
}

void TRIdidi::CopyToBMP(const std::string& FileName, bool BlackWhite) {
  TBitmap bmp;
  CopyToBitmap(&bmp, BlackWhite);
  bmp.SaveToFile(vrx::ExportFileName(FileName, ".bmp"));
}

void TRIdidi::CopyToClipboard(bool BlackWhite) {
  TBitmap bmp;
  CopyToBitmap(&bmp, BlackWhite);
  vrx::Clipboard().Assign(bmp);
}

void TRIdidi::DrawDirect(TCanvas& c, bool BlackWhite, const TRect& clip) {
  // The frame is drawn unclipped first. The items are then drawn with their origin at the rims.
  ConstructChartBmp(c);
  InitGraf(c, lRim_, tRim_);
  // Items beyond the ranges would otherwise run over the scales, which the
  // data bitmap cuts off on screen.
  c.SetClipRect(clip);
  ConstructDataBmp(c, lRim_, tRim_, BlackWhite, list_->head);
  c.ClearClipRect();
}

void TRIdidi::CopyToMetafile(TMetafile& Mf) {
  Mf.Clear();
  Mf.SetWidth(Width());
  Mf.SetHeight(Height());
  TMetafileCanvas mc(Mf);
  // The frame is the chart's size and the drawing fills it one to one.
  const int32_t ppi = vrx::Screen().PixelsPerInch(), lp = mc.DevicePixelsPerInch();
  mc.SetWindowExt(ppi, ppi);
  mc.SetViewportExt(lp, lp);
  SizeDataBitmap();
  // Clips to the data bitmap's extent at the rims.
  DrawDirect(mc, false, {lRim_, tRim_, lRim_ + dataBmp_->Width(), tRim_ + dataBmp_->Height()});
}

void TRIdidi::CopyToWMF(const std::string& FileName) {
  TMetafile mf;
  CopyToMetafile(mf);
  mf.SaveToFile(vrx::ExportFileName(FileName, ".svg"));
}

// ---- printing -----------------------------------------------------------------------

void TRIdidi::RebuildOnScreen() {
  // Printing draws into chartBmp_ and dataBmp_, so the screen picture is built anew afterwards.
  ConstructChartBmp(chartBmp_->Canvas());
  DrawFinish(0, 0, *chartBmp_);
  ShowGraf();
}

void TRIdidi::PrintIt(double ScaleF, bool BlackWhite) {
  if (!UsableScale(ScaleF)) return;
  TPrinter& prn = vrx::Printer();
  {
    BlackWhiteColours colours(*this, BlackWhite);
    prn.BeginDoc();
    try {
      const PrinterRes r = Resolutions();
      TCanvas& pc = prn.Canvas();
      ScaleMapping(pc, r, ScaleF);
      // The page width is taken in whole inches, r.pw / r.lpx in integers, then turned into screen
      // pixels; e.g. 5100 / 600 = 8 inches, which is 768 at 96 ppi.
      const double pageWidth = double(r.pw / r.lpx) * r.ppi;
      // Centres the chart in mapped units, dividing by ScaleF because the mapping scales positions
      // too. A chart wider than the page starts at 0.
      const int32_t left = std::max(0, RoundInt((pageWidth - Width() * ScaleF) / 2 / ScaleF));
      // Half an inch from the top of the page.
      const int32_t top = RoundInt(r.ppi / 2.0 / ScaleF);
      ConstructChartBmp(chartBmp_->Canvas());
      pc.Draw(left, top, *chartBmp_);
      InitGraf(dataBmp_->Canvas(), 0, 0);
      ConstructDataBmp(dataBmp_->Canvas(), 0, 0, BlackWhite, list_->head);
      pc.Draw(AddClamped(left, lRim_), AddClamped(top, tRim_), *dataBmp_);
    } catch (...) {
      prn.Abort();
      throw;
    }
    // The colours come back before EndDoc. The destructor then does nothing.
    colours.Restore();
    vrx::Application().ProcessMessages();
    prn.EndDoc();
  }
  RebuildOnScreen();
}

void TRIdidi::PrintItHiRes(double ScaleF, bool BlackWhite) {
  if (!UsableScale(ScaleF)) return;
  TPrinter& prn = vrx::Printer();
  BlackWhiteColours colours(*this, BlackWhite);
  prn.BeginDoc();
  try {
    const PrinterRes r = Resolutions();
    TCanvas& pc = prn.Canvas();
    ScaleMapping(pc, r, ScaleF);
    // The viewport origin is in device pixels: centred across the physical width and half an inch
    // down.
    pc.SetViewportOrg(std::max(0, (r.pw - RoundInt(double(Width()) / r.ppi * ScaleF * r.lpx)) / 2),
                      r.lpy / 2);
    // Clips to the data area inside the rims and shadow.
    DrawDirect(
        pc, BlackWhite,
        {lRim_, tRim_, Width() - rRim_ - shadowWidth_ - 1, Height() - bRim_ - shadowWidth_ - 1});
  } catch (...) {
    prn.Abort();
    throw;
  }
  prn.EndDoc();
}

void TRIdidi::CopyToOpenPrinter(int32_t& X, int32_t& Y, double ScaleF, bool BlackWhite) {
  if (!UsableScale(ScaleF)) return;
  TPrinter& prn = vrx::Printer();
  // BeginDoc must have been called by the caller.
  if (!prn.Printing()) throw vrx::Exception("Printer is not currently printing");
  const PrinterRes r = Resolutions();
  TCanvas& pc = prn.Canvas();
  {
    BlackWhiteColours colours(*this, BlackWhite);
    try {
      ScaleMapping(pc, r, ScaleF);
      // X and Y are printer pixels; here they become mapped units for the scaled mapping.
      const int32_t x = RoundInt(X / ScaleF * r.ppi / r.lpx);
      const int32_t y = RoundInt(Y / ScaleF * r.ppi / r.lpy);
      ConstructChartBmp(chartBmp_->Canvas());
      pc.Draw(x, y, *chartBmp_);
      InitGraf(dataBmp_->Canvas(), 0, 0);
      ConstructDataBmp(dataBmp_->Canvas(), 0, 0, BlackWhite, list_->head);
      pc.Draw(AddClamped(x, lRim_), AddClamped(y, tRim_), *dataBmp_);
    } catch (...) {
      // The unit mapping is put back even on failure, so later output on the page is not scaled.
      UnitMapping(pc, r);
      throw;
    }
    UnitMapping(pc, r);
  }
  // X and Y move past the chart in both directions. The caller picks which one it uses for the
  // next chart.
  Advance(X, Y, Width(), Height(), r, ScaleF);
  vrx::Application().ProcessMessages();
  RebuildOnScreen();
}

void TRIdidi::CopyToOpenPrinterHiRes(int32_t& X, int32_t& Y, double ScaleF, bool BlackWhite) {
  if (!UsableScale(ScaleF)) return;
  TPrinter& prn = vrx::Printer();
  if (!prn.Printing()) throw vrx::Exception("Printer is not currently printing");
  const PrinterRes r = Resolutions();
  TCanvas& pc = prn.Canvas();
  // The canvas font, clip, mapping and origin are saved, so the caller's page state comes back
  // afterwards.
  TFont font;
  font.Assign(pc.Font());
  const TPoint origin = pc.ViewportOrg();
  auto restore = [&] {
    pc.ClearClipRect();
    UnitMapping(pc, r);
    pc.SetViewportOrg(origin.X, origin.Y);
    pc.Font().Assign(font);
  };
  {
    BlackWhiteColours colours(*this, BlackWhite);
    try {
      // X and Y serve directly as the device origin, so no unit conversion is needed.
      pc.SetViewportOrg(X, Y);
      ScaleMapping(pc, r, ScaleF);
      DrawDirect(
          pc, BlackWhite,
          {lRim_, tRim_, Width() - rRim_ - shadowWidth_ - 1, Height() - bRim_ - shadowWidth_ - 1});
    } catch (...) {
      restore();
      throw;
    }
    restore();
  }
  Advance(X, Y, Width(), Height(), r, ScaleF);
}

}  // namespace vrx::chart
