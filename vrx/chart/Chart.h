// The chart control: a display list of drawing items in real-world
// coordinates, mapped to pixels through four range bounds (linear or
// logarithmic per axis), with a ring of past range states for zooming back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx::chart {

class TRIdidi;

// Kinds of display-list items. tkEverything and tkNotMoveTo only select
// items in searches and marking; they are never stored.
enum ItemType : uint8_t {
  tkNone = 0,  // the kind of the terminating sentinel
  tkMarkAt = 1,
  tkLine = 2,
  tkLineto = 3,
  tkRect = 4,
  tkRectFrame = 5,
  tk3DBar = 6,
  tkText = 7,
  tkMoveTo = 8,
  tkEllipse = 9,
  tkEverything = 10,
  tkNotMoveTo = 11,
  tkMoveRelPix = 12,
  tkLineRelPix = 13
};
constexpr int kItemKindCount = 14;

// How AddSeries stores each point: a line item, a mark, or both.
enum TSeriesMode { smLines, smMarks, smLinesAndMarks };

enum TRFrameStyle : uint8_t { rbLowered = 0, rbRaised = 1, rbEmbossed = 2, rbEngraved = 3 };

// Kinds of tick texts of an axis.
enum FigType { ftNoFigs, ftNum, ftTime, ftNoScales, ftDateTime, ftUserText };

// What the left mouse button does in the data area.
enum MouseActMode {
  maNone,
  maPan,
  maZoomWind,
  maZoomWindPos,
  maZoomDrag,
  maPanHoriz,
  maPanVert,
  maDragCrossH,
  maDragLabel
};

enum TShadowStyle { ssFlying, ssBox };
enum TTextBkg { tbClear, tbSolid };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBkgFill { bfSimple, bfStretch, bfTile };
enum GridStyleType {
  gsNone,
  gsPoints,
  gsVertLines,
  gsHorizLines,
  gsLines,
  gsHorizDotLines,
  gsVertDotLines,
  gsDotLines
};
enum TimeFormatType { tfHHMMSS, tfHHhMM, tfAMPM };
enum YearLengthType { ylNone, ylYY, ylYYYY };
enum DateOrderType { doMMDDYY, doDDMMYY, doYYMMDD };
enum DateForTimeType { dtNone, dtOnePerIdidi, dtOnePerDay, dtAllTicks };

// The background image of the data area. Every setter fires OnChange.
class TBakGndImg : public vrx::TPersistent {
 public:
  const std::string& Name() const { return name_; }
  // Without IncludePath only the file-name part of v is kept.
  void SetName(const std::string& v);
  bool IncludePath() const { return includePath_; }
  // Switching it off strips the directory from the current name.
  void SetIncludePath(bool v);
  TBkgFill FillMode() const { return fillMode_; }
  void SetFillMode(TBkgFill v);
  void Assign(const vrx::TPersistent& Source) override;

 private:
  friend class TRIdidi;
  std::string name_;
  bool includePath_ = false;
  TBkgFill fillMode_ = bfStretch;
};

// How date and time tick texts are written. Every setter fires OnChange.
class TDTLabel : public vrx::TPersistent {
 public:
  TimeFormatType TimeFormat() const { return timeFormat_; }
  void SetTimeFormat(TimeFormatType v) { Set(timeFormat_, v); }
  char DateSeparator() const { return dateSeparator_; }
  void SetDateSeparator(char v) { Set(dateSeparator_, v); }
  char TimeSeparator() const { return timeSeparator_; }
  void SetTimeSeparator(char v) { Set(timeSeparator_, v); }
  YearLengthType YearLength() const { return yearLength_; }
  void SetYearLength(YearLengthType v) { Set(yearLength_, v); }
  bool MonthName() const { return monthName_; }
  void SetMonthName(bool v) { Set(monthName_, v); }
  DateOrderType DateOrder() const { return dateOrder_; }
  void SetDateOrder(DateOrderType v) { Set(dateOrder_, v); }
  DateForTimeType DateForTime() const { return dateForTime_; }
  void SetDateForTime(DateForTimeType v) { Set(dateForTime_, v); }
  void Assign(const vrx::TPersistent& Source) override;

 private:
  template <class T>
  void Set(T& field, T v) {
    field = v;
    Changed();
  }
  TimeFormatType timeFormat_ = tfHHMMSS;
  char dateSeparator_ = '-';
  char timeSeparator_ = ':';
  YearLengthType yearLength_ = ylYYYY;
  bool monthName_ = true;
  DateOrderType dateOrder_ = doDDMMYY;
  DateForTimeType dateForTime_ = dtOnePerDay;
};

// Which lines of a crosshair are shown.
enum TCrossHMode { chOff, chHoriz, chVert, chBoth };

// One of the chart's four crosshairs, drawn over the data area without
// entering the chart's bitmaps. Every setter of a changed value fires OnChange.
class TCrossHair : public vrx::TPersistent {
 public:
  double PosX() const { return posX_; }
  void SetPosX(double v) { SetField(posX_, v); }
  double PosY() const { return posY_; }
  void SetPosY(double v) { SetField(posY_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { SetField(color_, v); }
  TCrossHMode Mode() const { return mode_; }
  void SetMode(TCrossHMode v) { SetField(mode_, v); }
  TPenStyle LineType() const { return lineType_; }
  void SetLineType(TPenStyle v) { SetField(lineType_, v); }
  int32_t LineWid() const { return lineWid_; }
  void SetLineWid(int32_t v) { SetField(lineWid_, v); }
  // Copies the published properties of another crosshair.
  void Assign(const vrx::TPersistent& Source) override;

 private:
  friend class TRIdidi;
  double posX_ = 0, posY_ = 0;
  TColor color_ = clBlack;
  TCrossHMode mode_ = chOff;
  TPenStyle lineType_ = psSolid;
  int32_t lineWid_ = 1;
};

// How a text label looks; tlOff hides it and marks it free for AddTextLabel.
enum TTxtLblMode { tlOff, tlsimple, tlBox, tlUnderline, tlShadow };

// One of the chart's twenty text labels, drawn over the items. The anchor
// is in real-world coordinates when AttachToData, else in control pixels;
// the text stands above it. A line feed in Caption starts a new line.
class TTextLabel : public vrx::TPersistent {
 public:
  explicit TTextLabel(const vrx::TFont* initialFont = nullptr);

  double PosX() const { return posX_; }
  void SetPosX(double v) { SetField(posX_, v); }
  double PosY() const { return posY_; }
  void SetPosY(double v) { SetField(posY_, v); }
  bool AttachToData() const { return attachToData_; }
  void SetAttachToData(bool v) { SetField(attachToData_, v); }
  TColor ColorBkg() const { return colorBkg_; }
  void SetColorBkg(TColor v) { SetField(colorBkg_, v); }
  TColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(TColor v) { SetField(colorBorder_, v); }
  TColor ColorShadow() const { return colorShadow_; }
  void SetColorShadow(TColor v) { SetField(colorShadow_, v); }
  int32_t ShadowDx() const { return shadowDx_; }
  void SetShadowDx(int32_t v) { SetField(shadowDx_, v); }
  int32_t ShadowDy() const { return shadowDy_; }
  void SetShadowDy(int32_t v) { SetField(shadowDy_, v); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { SetField(transparent_, v); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { SetField(alignment_, v); }
  // The label keeps its own font: setting one copies its attributes.
  vrx::TFont& Font() { return font_; }
  const vrx::TFont& Font() const { return font_; }
  void SetFont(const vrx::TFont& v) { font_.Assign(v); }
  TTxtLblMode Mode() const { return mode_; }
  void SetMode(TTxtLblMode v) { SetField(mode_, v); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { SetField(caption_, v); }
  // Copies the published properties of another label, font included.
  void Assign(const vrx::TPersistent& Source) override;

 private:
  friend class TRIdidi;
  double posX_ = 0, posY_ = 0;
  bool attachToData_ = true;
  TColor colorBkg_ = clWhite, colorBorder_ = clBlack, colorShadow_ = 0x808080;
  int32_t shadowDx_ = 3, shadowDy_ = 3;
  bool transparent_ = false;
  TAlignment alignment_ = taCenter;
  vrx::TFont font_;
  TTxtLblMode mode_ = tlOff;
  std::string caption_;
  bool quiet_ = false;  // font changes made by the chart itself do not notify
};

enum ZoomStateType { zsNormal, zsDrawWin };
enum MouseBoxStateType { msNormal, msFirstCorner, msRectDraw, msFinished };

using TMouseMoveInChartEvent =
    std::function<void(vrx::TObject* Sender, bool InChart, vrx::TShiftState Shift,
                       double rMousePosX, double rMousePosY)>;
using TCrossHairMoveEvent = std::function<void(vrx::TObject* Sender, TCrossHair* WhichCrossHair)>;
using TTextLabelMoveEvent = std::function<void(vrx::TObject* Sender, TTextLabel* WhichTextLabel)>;

// Fixed-point text of r with Decimals >= 0 decimals right-aligned in Width
// characters; Decimals < 0 gives scientific notation with a two-digit
// exponent in Width + 2 characters, or asterisks when two digits do not do.
std::string RCSpecStrf(double r, int32_t Width, int32_t Decimals);
// The n-th "|"-separated field of Text (from 1); the last field for n past
// the end; empty for n <= 0.
std::string ExtractUserText(const std::string& Text, int32_t n);
// Decorates a tick text: the part of Inscript before "&" goes in front, the
// part after it behind; without "&" all of it goes in front.
std::string AddScaleInscription(const std::string& Text, const std::string& Inscript);

// The largest double, as used for the start of minimum searches.
constexpr double RcMaxDouble = 1.7e308;
// Values at or below this count as non-positive on a logarithmic axis.
constexpr double RcLogMinimum = 1e-100;

struct TDrawCan;

namespace detail {
// Records live in chunks of a pool; a link is a 32-bit reference made of a
// chunk number and a slot, so that the record keeps its fixed 80-byte layout
// on 64-bit machines. Chunk numbers are process-wide.
constexpr int kSlotBits = 17;
constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
constexpr int kMaxChunks = 1 << (32 - kSlotBits);
extern TDrawCan* ItemChunkTable[kMaxChunks];
inline TDrawCan* ResolveItem(uint32_t ref);
}  // namespace detail

// One display-list item: 80 bytes, little-endian, the layout of the binary
// list file. Fields a kind does not use are zero in records made here.
struct TDrawCan {
  uint32_t NextRef;  // link towards the tail; 0 in the sentinel
  uint32_t PrevRef;  // link towards the head; 0 in the head
  double x1;         // start point; pixel offset for the RelPix kinds; centre of an ellipse
  double y1;
  TColor Color;  // pen, text or mark colour
  uint8_t PenStyle;
  uint8_t Reserved1[3];
  int32_t Tag;  // the chart's DataTag when the item was added
  uint8_t LineWidth;
  uint8_t ClassNum;  // 0..254
  uint8_t Reserved2[2];
  ItemType ElemType;
  uint8_t MarkType;     // tkMarkAt; also the length byte of Text
  uint8_t TextTail[6];  // characters 1..6 of Text
  double x2;            // end point, opposite corner, or half axis of an ellipse
  double y2;            // TextSize overlaps its upper half in text items
  TColor FillColor;
  union {
    uint8_t Transp;          // tkRect, tkEllipse: 1 = interior not filled
    TRFrameStyle FrameType;  // tkRectFrame
    int32_t Depth;           // tk3DBar, pixels
  };
  union {
    TColor ShadowCol;  // tkRectFrame
    int32_t Angle;     // tk3DBar, degrees 0..180
  };
  TColor HiliteCol;  // tkRectFrame

  TDrawCan* Next() const { return detail::ResolveItem(NextRef); }
  TDrawCan* Prev() const { return detail::ResolveItem(PrevRef); }
  // Text of a tkText item: a length byte and at most 15 characters at offset 41.
  std::string Text() const;
  void SetText(std::string_view text);
  int32_t TextSize() const;
  void SetTextSize(int32_t size);
};

static_assert(sizeof(TDrawCan) == 80);
static_assert(offsetof(TDrawCan, NextRef) == 0 && offsetof(TDrawCan, PrevRef) == 4);
static_assert(offsetof(TDrawCan, x1) == 8 && offsetof(TDrawCan, y1) == 16);
static_assert(offsetof(TDrawCan, Color) == 24 && offsetof(TDrawCan, PenStyle) == 28);
static_assert(offsetof(TDrawCan, Tag) == 32 && offsetof(TDrawCan, LineWidth) == 36);
static_assert(offsetof(TDrawCan, ClassNum) == 37 && offsetof(TDrawCan, ElemType) == 40);
static_assert(offsetof(TDrawCan, MarkType) == 41 && offsetof(TDrawCan, x2) == 48);
static_assert(offsetof(TDrawCan, y2) == 56 && offsetof(TDrawCan, FillColor) == 64);
static_assert(offsetof(TDrawCan, Transp) == 68 && offsetof(TDrawCan, FrameType) == 68);
static_assert(offsetof(TDrawCan, Depth) == 68 && offsetof(TDrawCan, ShadowCol) == 72);
static_assert(offsetof(TDrawCan, Angle) == 72 && offsetof(TDrawCan, HiliteCol) == 76);

namespace detail {
inline TDrawCan* ResolveItem(uint32_t ref) {
  return ref ? ItemChunkTable[ref >> kSlotBits] + (ref & kSlotMask) : nullptr;
}
struct ItemList;
}  // namespace detail

class TRIdidi : public vrx::TGraphicControl {
 public:
  explicit TRIdidi(TComponent* AOwner);
  ~TRIdidi() override;

  // ---- adding items (nothing is drawn until the next ShowGraf) -------------
  void MoveTo(double x, double y);
  void DrawTo(double x, double y);
  void MoveToRelPix(int32_t dx, int32_t dy);
  void DrawToRelPix(int32_t dx, int32_t dy);
  void MarkAt(double x, double y, uint8_t mark);
  void Line(double x1, double y1, double x2, double y2);
  void Rectangle(double x1, double y1, double x2, double y2);
  void Ellipse(double xc, double yc, double ax, double ay);
  void RectFrame(double x1, double y1, double x2, double y2, TRFrameStyle style, TColor shadow,
                 TColor hilite);
  void Bar3D(double x1, double y1, double x2, double y2, int32_t depth, int32_t angle);
  // txt is cut to its first 15 characters (the item holds no more).
  void Text(double x, double y, int32_t size, const std::string& txt);
  // A whole series in one call, with the items the single calls make: for
  // smLines MoveTo(x[0], y[0]) and DrawTo for every further point, for
  // smMarks MarkAt(x[i], y[i], mark) for each, for smLinesAndMarks the line
  // item and then the mark at each point. Either all items are added or,
  // when memory runs out (EOutOfMemory), none; arrays of different lengths
  // raise EListError.
  void AddSeries(std::span<const double> x, std::span<const double> y, TSeriesMode mode,
                 uint8_t mark = 0);

  // ---- queries and access ---------------------------------------------------
  int32_t GetItemCount(ItemType kind) const;
  // The head; the sentinel (kind tkNone) when the list is empty.
  TDrawCan* GetFirstItemLL() const;
  // The last real item; null when the list is empty.
  TDrawCan* GetLastItemLL() const;
  ItemType GetTypeOfFirstItem() const;
  ItemType GetTypeOfLastItem() const;
  void GetItemParams(const TDrawCan* item, TDrawCan& params) const;
  void SetItemParams(TDrawCan* item, const TDrawCan& params);

  // ---- classes --------------------------------------------------------------
  uint8_t ClassDefault() const { return classDefault_; }
  void SetClassDefault(uint8_t v);
  bool GetClassVisib(uint8_t cls) const { return classVisible_[cls]; }
  void SetClassVisib(uint8_t cls, bool visible);
  void NewColorOfClassItems(TColor color, uint8_t cls);
  int32_t RemoveItemsByClass(uint8_t cls);

  // ---- removal --------------------------------------------------------------
  void RemoveItem(TDrawCan* item);
  void RemoveLastItem();
  void RemoveFirstItem();
  // Empties the list. A list no other chart shares keeps its memory for the
  // items that follow (refilling a live display costs no fresh pages); the
  // memory goes with the chart or a list loaded in its place.
  void ClearGraf();

  // ---- selection and search -------------------------------------------------
  void MarkAllItems(ItemType kind, uint8_t cls);
  int32_t MarkItemsInWindow(double x1, double y1, double x2, double y2, ItemType kind, uint8_t cls);
  TDrawCan* FindNearestItemReal(double mx, double my, ItemType kind, uint8_t cls,
                                double& dist) const;
  TDrawCan* FindNearestItemScreen(double mx, double my, ItemType kind, uint8_t cls,
                                  double& dist) const;

  // ---- rescaling (no redraw) ------------------------------------------------
  void ScaleItem(TDrawCan* item, double kx, double ox, double ky, double oy);
  void ScaleAllItems(double kx, double ox, double ky, double oy);
  void ScaleSelectedItems(double kx, double ox, double ky, double oy, uint8_t cls);

  // ---- attributes copied into new items -------------------------------------
  TColor DataColor() const { return dataColor_; }
  void SetDataColor(TColor v) { dataColor_ = v; }
  TPenStyle PenStyle() const { return penStyle_; }
  void SetPenStyle(TPenStyle v) { penStyle_ = v; }
  uint8_t LineWidth() const { return lineWidth_; }
  void SetLineWidth(uint8_t v) { lineWidth_ = v; }
  TColor FillColor() const { return fillColor_; }
  void SetFillColor(TColor v) { fillColor_ = v; }
  void SetDataTag(int32_t v) { dataTag_ = v; }
  // Copied into Transp by Rectangle and Ellipse.
  bool TransparentFill() const { return transparentFill_; }
  void SetTransparentFill(bool v) { transparentFill_ = v; }

  // Keeps every chart that shows this list in step after a list change.
  void AdjustCanInfoOfSharedCharts();

  // ---- shared data ----------------------------------------------------------
  static constexpr int32_t kMaxDataShares = 4;
  // The chart whose list this chart shows; null when it shows its own.
  TRIdidi* UseDataOf() const { return useDataOf_; }
  // Shows other's list (its owner's when other itself uses another chart's
  // list), or, with null, a new empty list of this chart's own. Misuse is
  // refused with a message and changes nothing.
  void SetUseDataOf(TRIdidi* other);
  // The charts that show this chart's list, from 0, in the order they joined.
  int32_t DataUserCount() const { return userCount_; }
  TRIdidi* DataUser(int32_t i) const;

  // ---- files and export -----------------------------------------------------
  // The list as 80-byte records from the head, without the sentinel. True
  // when the file holds the whole list; false when it could not be written
  // (no such directory, a full disk), and then an existing file is left as
  // it was (vrx/host/SafeFile.h).
  bool SaveLinkedList(const std::string& FileName);
  // Reads records behind the list (or into a new one unless Append); a
  // trailing piece shorter than a record and records of no storable kind
  // are skipped. Repaints. True when the file was read to its end in whole
  // records; false when it could not be opened or read, or ends in a piece
  // of a record (a cut-off file): the records read before stay.
  bool LoadLinkedList(const std::string& FileName, bool Append);
  // A readable dump of every record, sentinel included, for diagnosis.
  // True when written; false as for SaveLinkedList.
  bool SaveLinkedListASC(const std::string& FileName);
  // Renderings of the whole chart without crosshairs. With BlackWhite the
  // background is white, scales, texts and items black for the call. The
  // clipboard gets the bitmap (as PNG and image) and the vector picture (SVG).
  void CopyToBitmap(TBitmap* Bmp, bool BlackWhite);
  // Saved as <directory>/<name up to its first '.'>.bmp.
  void CopyToBMP(const std::string& FileName, bool BlackWhite);
  void CopyToClipboard(bool BlackWhite);
  // The chart as a vector picture of its size (what CopyToWMF saves).
  void CopyToMetafile(TMetafile& Mf);
  // The whole chart without crosshairs: the bitmap copy on a plain raster
  // canvas, else drawn straight on the canvas (vectors and text).
  void RenderTo(TCanvas& Canvas) override;
  // Saved as <directory>/<name up to its first '.'>.wmf, a placeable Windows
  // metafile of vector records (text as text); CopyToEMF saves the enhanced
  // metafile under the same name ending in ".emf".
  void CopyToWMF(const std::string& FileName);
  void CopyToEMF(const std::string& FileName);
  // One printed page with the chart centred, half an inch from the top; a
  // screen pixel becomes ScaleF/PPI inches, and texts keep their screen
  // layout at that scale. A chart that would run off the page at ScaleF is
  // printed at the largest scale that fits. Through bitmaps (stored
  // losslessly), or drawn straight on the page as vectors and text (HiRes).
  // ScaleF must be positive.
  void PrintIt(double ScaleF, bool BlackWhite);
  void PrintItHiRes(double ScaleF, bool BlackWhite);
  // Into a document the caller has begun: the chart's top-left corner at
  // device position (X, Y), which then moves on by the chart's printed size.
  void CopyToOpenPrinter(int32_t& X, int32_t& Y, double ScaleF, bool BlackWhite);
  void CopyToOpenPrinterHiRes(int32_t& X, int32_t& Y, double ScaleF, bool BlackWhite);

  // ---- coordinates ----------------------------------------------------------
  // Recomputes the mapping from the ranges, rims and size.
  virtual void AdjustScaling();
  void R2M(double x, double y, int32_t& xm, int32_t& ym) const;
  void M2R(int32_t xm, int32_t ym, double& x, double& y) const;

  // ---- ranges ---------------------------------------------------------------
  void SetRange(long double LoX, long double LoY, long double HiX, long double HiY);
  void ForceRange(long double LoX, long double LoY, long double HiX, long double HiY,
                  bool PushOnStack, bool Confine);
  void AutoRange(double Margin);
  void LLCalcExtents(const TDrawCan* start, double Margin, double& LoX, double& LoY, double& HiX,
                     double& HiY) const;
  void FindMinMax(double LoX, double LoY, double HiX, double HiY, double& MinX, double& MinY,
                  double& MaxX, double& MaxY) const;
  // All four zero switches the confinement off.
  void ConfineZoomRange(double LoX, double LoY, double HiX, double HiY);

  long double RangeLoX() const { return rangeLoX_; }
  long double RangeHiX() const { return rangeHiX_; }
  long double RangeLoY() const { return rangeLoY_; }
  long double RangeHiY() const { return rangeHiY_; }
  void SetRangeLoX(long double v);
  void SetRangeHiX(long double v);
  void SetRangeLoY(long double v);
  void SetRangeHiY(long double v);
  double MinRangeX() const { return minRangeX_; }
  double MinRangeY() const { return minRangeY_; }
  void SetMinRangeX(double v);
  void SetMinRangeY(double v);
  bool LogScaleX() const { return logScaleX_; }
  bool LogScaleY() const { return logScaleY_; }
  // Switching a log axis on while its range reaches zero or below first moves
  // the range to three decades below its upper end (1..10 when that is not
  // positive either), so the call works whatever the order of the calls; the
  // default range 0..10 becomes 0.01..10. A date/time axis cannot be
  // logarithmic: then the call changes nothing and returns false.
  bool SetLogScaleX(bool v);
  bool SetLogScaleY(bool v);
  bool Isometric() const { return isometric_; }
  void SetIsometric(bool v);

  int32_t LRim() const { return lRim_; }
  int32_t RRim() const { return rRim_; }
  int32_t TRim() const { return tRim_; }
  int32_t BRim() const { return bRim_; }
  int32_t ShadowWidth() const { return shadowWidth_; }
  void SetLRim(int32_t v);
  void SetRRim(int32_t v);
  void SetTRim(int32_t v);
  void SetBRim(int32_t v);
  void SetShadowWidth(int32_t v);
  // Widens the rims, where needed, so that the tick texts and captions fit
  // inside the control; the rims set above are the least that is kept, and
  // the rim getters report the rims in use. Off by default.
  bool AutoRims() const { return autoRims_; }
  void SetAutoRims(bool v);

  // Raises the size to at least LRim + RRim + 50 by TRim + BRim + 10.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // ---- zoom history: the last eight range states -----------------------------
  void ZoomStateOnStack();
  // n = 0 is the most recent state, -1 the one before, down to -7.
  void ZoomHistory(int32_t n);
  void ClearZoomHistory();

  // ---- crosshairs, text labels and the mouse ----------------------------------
  // Crosshairs 1..4 and labels 1..20; numbers outside those give the neutral
  // value (0, null) or do nothing.
  TCrossHair& CrossHair1() { return *crossHairs_[0]; }
  TCrossHair& CrossHair2() { return *crossHairs_[1]; }
  TCrossHair& CrossHair3() { return *crossHairs_[2]; }
  TCrossHair& CrossHair4() { return *crossHairs_[3]; }
  void SetCrossHair1(const TCrossHair& v) { crossHairs_[0]->Assign(v); }
  void SetCrossHair2(const TCrossHair& v) { crossHairs_[1]->Assign(v); }
  void SetCrossHair3(const TCrossHair& v) { crossHairs_[2]->Assign(v); }
  void SetCrossHair4(const TCrossHair& v) { crossHairs_[3]->Assign(v); }
  TTextLabel* GetFTextLabel(int32_t n) const;
  void SetFTextLabel(int32_t n, const TTextLabel& v);
  // Sets the look of crosshair n without OnChange and redraws the overlay.
  void CrossHairSetup(int32_t n, TColor Color, TCrossHMode Mode, TPenStyle LineType,
                      int32_t LineWid);
  void CrossHairSetPos(int32_t n, double x, double y);
  double GetCHPosX(int32_t n) const;
  double GetCHPosY(int32_t n) const;
  void SetCHPosX(int32_t n, double v);
  void SetCHPosY(int32_t n, double v);
  // Takes the first free label (mode tlOff); returns its number, or 0 when
  // all are in use. Template 1..20 lends its look; no redraw.
  int32_t AddTextLabel(int32_t x, int32_t y, TColor color, const std::string& txt, int32_t templ);
  // Modal rubber-band selection: the first press sets a corner, the second
  // the opposite one; the right button cancels. Processes host messages
  // until done; true with the corners in real coordinates, ordered.
  bool MouseBox(double& x1, double& y1, double& x2, double& y2);

  bool MouseCursorFixed() const { return mouseCursorFixed_; }
  void SetMouseCursorFixed(bool v) { mouseCursorFixed_ = v; }
  // Real coordinates of the last mouse position inside the data area.
  double MousePosX() const { return mousePosX_; }
  double MousePosY() const { return mousePosY_; }
  // Whether control pixel (X, Y) lies in the data area, borders included.
  bool InsideDataArea(int32_t X, int32_t Y) const;

  void DoZoomPanEvent();
  void DoCrossHMoveEvent(TCrossHair* ch);
  void DoTxtLblMoveEvent(TTextLabel* lbl);

  TMouseMoveInChartEvent OnMouseMoveInChart;
  TNotifyEvent OnZoomPan;
  TCrossHairMoveEvent OnCrossHairMove;
  TTextLabelMoveEvent OnTextLabelMove;

  // ---- appearance and redrawing ----------------------------------------------
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool v) { autoRedraw_ = v; }
  TColor WindColor() const { return windColor_; }
  void SetWindColor(TColor v);
  TColor ChartColor() const { return chartColor_; }
  void SetChartColor(TColor v);
  TColor ScaleColor() const { return scaleColor_; }
  void SetScaleColor(TColor v);
  FigType XLabelType() const { return xLabelType_; }
  FigType YLabelType() const { return yLabelType_; }
  void SetXLabelType(FigType v);
  void SetYLabelType(FigType v);
  MouseActMode MouseAction() const { return mouseAction_; }
  // Ends a zoom window or drag of the old mode.
  void SetMouseAction(MouseActMode v);
  // The mouse wheel over the data area zooms about the pointer: a notch away
  // from the user shows a fifth less of each axis, one towards the user
  // undoes it. Each notch is a state of the zoom history and fires
  // OnZoomPan. On by default.
  bool WheelZoom() const { return wheelZoom_; }
  void SetWheelZoom(bool v) { wheelZoom_ = v; }
  // Smooth edges for data lines, curves, marks and texts; rubber bands and
  // crosshairs stay exact. Off by default, so the pixels stay exact.
  bool Antialiased() const { return antialiased_; }
  void SetAntialiased(bool v);

  TShadowStyle ShadowStyle() const { return shadowStyle_; }
  void SetShadowStyle(TShadowStyle v);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v);
  TColor ShadowBakColor() const { return shadowBakColor_; }
  void SetShadowBakColor(TColor v);
  vrx::TFontStyles TextFontStyle() const { return textFontStyle_; }
  void SetTextFontStyle(vrx::TFontStyles v) { textFontStyle_ = v; }
  TTextBkg TextBkStyle() const { return textBkStyle_; }
  void SetTextBkStyle(TTextBkg v) { textBkStyle_ = v; }
  TColor TextBkColor() const { return textBkColor_; }
  void SetTextBkColor(TColor v) { textBkColor_ = v; }
  TAlignment TextAlignment() const { return textAlignment_; }
  void SetTextAlignment(TAlignment v) { textAlignment_ = v; }
  TBakGndImg& BackGroundImg() { return *bakGndImg_; }

  // ---- scales -----------------------------------------------------------------
  int32_t MinTickX() const { return minTickX_; }
  int32_t MinTickY() const { return minTickY_; }
  void SetMinTickX(int32_t v);  // clamped to 2..10
  void SetMinTickY(int32_t v);
  // Decimals of tick texts: -1 scientific, -2 and -3 automatic.
  int32_t DecPlaceX() const { return decPlaceX_; }
  int32_t DecPlaceY() const { return decPlaceY_; }
  void SetDecPlaceX(int32_t v);  // clamped to -3..12
  void SetDecPlaceY(int32_t v);
  bool ShortTicksX() const { return shortTicksX_; }
  bool ShortTicksY() const { return shortTicksY_; }
  void SetShortTicksX(bool v);
  void SetShortTicksY(bool v);
  // At most 15 characters; "&" splits it into a prefix and a suffix.
  const std::string& ScaleInscriptX() const { return scaleInscriptX_; }
  const std::string& ScaleInscriptY() const { return scaleInscriptY_; }
  void SetScaleInscriptX(const std::string& v);
  void SetScaleInscriptY(const std::string& v);
  // Axis titles of at most 50 characters; longer values are cut to their
  // first 50.
  const std::string& IdAbscissa() const { return idAbscissa_; }
  const std::string& IdOrdinate() const { return idOrdinate_; }
  void SetIdAbscissa(const std::string& v);
  void SetIdOrdinate(const std::string& v);
  const std::string& UserTickTextX() const { return userTickTextX_; }
  const std::string& UserTickTextY() const { return userTickTextY_; }
  void SetUserTickTextX(const std::string& v);
  void SetUserTickTextY(const std::string& v);
  TDTLabel& DTXFormat() { return *dtxFormat_; }
  TDTLabel& DTYFormat() { return *dtyFormat_; }
  // Tick positions recorded by the last drawing of the scales, from 1,
  // counted from RangeLo; 0 outside 1..count.
  double GetTickPosX(int32_t i) const;
  double GetTickPosY(int32_t i) const;
  int32_t TickCountX() const { return tickCountX_; }
  int32_t TickCountY() const { return tickCountY_; }

  // ---- grid -------------------------------------------------------------------
  GridStyleType GridStyle() const { return gridStyle_; }
  void SetGridStyle(GridStyleType v);
  // Real spacing; 0 the recorded ticks; -1, -2, -3 derived spacings.
  double GridDx() const { return gridDx_; }
  double GridDy() const { return gridDy_; }
  void SetGridDx(double v);
  void SetGridDy(double v);
  TColor GridColor() const { return gridColor_; }
  void SetGridColor(TColor v);
  // The grid positions along one axis, in real units, from the low end.
  std::vector<double> GridPositionsX() const;
  std::vector<double> GridPositionsY() const;

  // ---- painting ---------------------------------------------------------------
  // Repaints by the redraw rule; sub-objects report their changes here.
  void StyleChanged(TObject* Sender);
  void Paint() override;
  // Marks all items drawn and redraws the data area (all of the control
  // when AutoRedraw is off).
  void ShowGraf();
  // Draws only the items added since the last drawing, over the data bitmap.
  void ShowGrafNewOnly();
  // Background, shadow, caption and both scales on the full bitmap.
  void ConstructChartBmp(TCanvas& canvas);
  // Sizes the data bitmap and draws the data-area background at (X, Y).
  void InitGraf(TCanvas& canvas, int32_t X, int32_t Y);
  // Draws the items from Start to the end, shifted so that the data area's
  // top-left corner lands on (XOff, YOff); all in black when BlackWhite.
  void ConstructDataBmp(TCanvas& canvas, int32_t XOff, int32_t YOff, bool BlackWhite,
                        TDrawCan* Start);
  // Shows Bmp on the control at (X, Y).
  void DrawFinish(int32_t X, int32_t Y, TBitmap& Bmp);

  // Runs of line points inside one pixel column are reduced to their first,
  // lowest, highest and last point where that leaves every pixel as it was
  // (solid one-pixel pens on bitmaps); on by default.
  bool ColumnReduction() const { return columnReduction_; }
  void SetColumnReduction(bool v) { columnReduction_ = v; }

  // The data-area bitmap the items are drawn on, and the full bitmap.
  TBitmap& DataBitmap() { return *dataBmp_; }
  TBitmap& ChartBitmap() { return *chartBmp_; }

 protected:
  void Loaded() override;
  // What is drawn over the items: text labels on the data canvas, and the
  // crosshairs on the overlay bitmap, when one is on, that DrawFinish shows.
  virtual void DrawTextLabels(TCanvas& canvas, int32_t XOff, int32_t YOff, bool BlackWhite);
  virtual bool OverlayActive() const;
  virtual void DrawOverlay(TCanvas& canvas, int32_t X, int32_t Y);
  // Every chart showing the same list is told to repaint (shared lists).
  virtual void NotifySharingCharts();
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  // Fires OnMouseMoveInChart; called after every mouse move.
  virtual void MouseMoveInChart(bool InChart, TShiftState Shift, double x, double y);

 private:
  struct Geometry;
  Geometry Area() const;
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void ApplyRedrawRule();
  // The y span that makes the y axis isometric to an x span; false when the
  // data area has no size.
  bool IsoSpanY(long double spanX, long double& spanY) const;
  void RecomputeIsoHiY();
  void SizeDataBitmap();
  // Axes (ChartAxes.cpp).
  void DrawXAxis(TCanvas& canvas);
  void ShowYaxInternal(TCanvas& canvas, int32_t XPos);
  void DrawGrid(TCanvas& canvas, int32_t XOff, int32_t YOff);
  void RecordTickX(double v);
  void RecordTickY(double v);
  void PrinterFont(TCanvas& canvas);
  // The chart's current item attributes (colour, pen, tag, width, class).
  void SetItemAttributes(TDrawCan& item) const;
  TDrawCan* BeginItem(ItemType kind);
  // Appends an item that holds one point (moves and lines).
  void AddPointItem(ItemType kind, double x, double y);
  void RemoveRecord(TDrawCan* item);

  // The list this chart shows: its own, or the same object as its data
  // owner's, so that head, tail, first-undrawn record and counts are one
  // for the whole group.
  std::shared_ptr<detail::ItemList> list_;
  TRIdidi* useDataOf_ = nullptr;
  std::array<TRIdidi*, kMaxDataShares> users_{};
  int32_t userCount_ = 0;
  void RemoveDataUser(TRIdidi* user);
  void ReleaseDataShares();
  // Export (ChartFiles.cpp).
  struct BlackWhiteColours;
  void DrawDirect(TCanvas& canvas, bool BlackWhite, const TRect& clip);
  void RebuildOnScreen();
  std::unique_ptr<TBitmap> dataBmp_;
  std::array<bool, 256> classVisible_;

  TColor dataColor_ = clBlack;
  TPenStyle penStyle_ = psSolid;
  uint8_t lineWidth_ = 1;
  TColor fillColor_ = 0xC0C0C0;
  uint8_t classDefault_ = 0;
  int32_t dataTag_ = 0;
  bool transparentFill_ = false;

  long double rangeLoX_ = 0, rangeHiX_ = 10, rangeLoY_ = 0, rangeHiY_ = 10;
  double minRangeX_ = 1e-10, minRangeY_ = 1e-10;
  bool logScaleX_ = false, logScaleY_ = false, isometric_ = false;
  int32_t lRim_ = 50, rRim_ = 10, tRim_ = 16, bRim_ = 32, shadowWidth_ = 0;
  // The rims as set; with AutoRims the rims in use may be wider.
  std::array<int32_t, 4> setRims_{50, 10, 16, 32};
  bool autoRims_ = false;
  // Widens the rims in use to fit the scale texts; true when they changed.
  bool FitRims();
  void UseRims(const std::array<int32_t, 4>& rims);
  // Scale texts go through here; while rims are fitted they are only
  // measured into textBounds_.
  void ScaleText(TCanvas& c, int32_t x, int32_t y, const std::string& s);
  void NoteText(int32_t x, int32_t y, int32_t w, int32_t h);
  TRect* textBounds_ = nullptr;
  long double xScale_ = 0, xOffset_ = 0, yScale_ = 0, yOffset_ = 0;
  int32_t aspectX_ = 36, aspectY_ = 36;
  long double confLoX_ = 0, confLoY_ = 0, confHiX_ = 0, confHiY_ = 0;
  std::array<std::array<long double, 4>, 8> zoomSlots_{};
  int32_t zoomIndex_ = 1;  // the slot the next state goes to, 1..8

  bool autoRedraw_ = true;
  TColor windColor_ = clBtnFace, chartColor_ = clWhite, scaleColor_ = clBlack;
  FigType xLabelType_ = ftNum, yLabelType_ = ftNum;
  MouseActMode mouseAction_ = maNone;
  bool wheelZoom_ = true, antialiased_ = false;

  // Crosshairs, labels and the mouse state machines (ChartInteraction.cpp).
  std::array<std::unique_ptr<TCrossHair>, 4> crossHairs_;
  std::array<std::unique_ptr<TTextLabel>, 20> textLabels_;
  bool mouseCursorFixed_ = false;
  double mousePosX_ = 0, mousePosY_ = 0;
  ZoomStateType zoomState_ = zsNormal;
  MouseBoxStateType boxState_ = msNormal;
  bool dragging_ = false;
  TPoint dragStart_{0, 0};
  long double dragLoX_ = 0, dragLoY_ = 0, dragHiX_ = 0, dragHiY_ = 0;
  int32_t activeCrossHair_ = 1, activeLabel_ = 1;
  TPoint bandFirst_{0, 0}, bandLast_{0, 0};
  bool bandShown_ = false;
  // Cleared when the chart is destroyed, so that a MouseBox loop notices
  // the chart going away under it.
  struct AliveToken {
    std::shared_ptr<bool> flag = std::make_shared<bool>(true);
    AliveToken() = default;
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;
    ~AliveToken() { *flag = false; }
  } alive_;
  void CreateInteraction();
  TPoint ClampToDataArea(int32_t X, int32_t Y) const;
  void TextLabelAnchor(const TTextLabel& lbl, int32_t& ax, int32_t& ay) const;
  void RedrawOverlay();
  // The rubber band, drawn in xor on the control: shown from bandFirst_ to
  // bandLast_ or hidden; MoveBand hides it and shows it to a new corner.
  void ToggleBand();
  void HideBand();
  void MoveBand(TPoint to);
  void PanTo(int32_t X, int32_t Y);
  void ZoomDragTo(int32_t X, int32_t Y);
  void FinishZoomWindow();
  void PickCrossHair(int32_t X, int32_t Y);
  void PickTextLabel(int32_t X, int32_t Y);

  std::unique_ptr<TBitmap> chartBmp_, overlayBmp_, imageBmp_;
  std::unique_ptr<TBakGndImg> bakGndImg_;
  std::unique_ptr<TDTLabel> dtxFormat_, dtyFormat_;
  TShadowStyle shadowStyle_ = ssFlying;
  TColor shadowColor_ = clGrayText, shadowBakColor_ = clBtnFace;
  vrx::TFontStyles textFontStyle_;
  TTextBkg textBkStyle_ = tbClear;
  TColor textBkColor_ = clWhite;
  TAlignment textAlignment_ = taCenter;
  bool columnReduction_ = true;
  // Where the last drawing on the data bitmap left the pen, so that items
  // appended later continue from it.
  TPoint dataPenPos_{0, 0};

  int32_t minTickX_ = 3, minTickY_ = 3, decPlaceX_ = 1, decPlaceY_ = 1;
  bool shortTicksX_ = true, shortTicksY_ = true;
  std::string scaleInscriptX_, scaleInscriptY_, idAbscissa_, idOrdinate_;
  std::string userTickTextX_, userTickTextY_;
  static constexpr int kMaxTickPos = 50;
  std::array<double, kMaxTickPos> tickPosX_{}, tickPosY_{};
  int32_t tickCountX_ = 0, tickCountY_ = 0;
  GridStyleType gridStyle_ = gsNone;
  double gridDx_ = 0, gridDy_ = 0;
  TColor gridColor_ = clBlack;
};

// Puts TRIdidi on the palette page "VRX".
void RegisterChart();

}  // namespace vrx::chart

VRX_API_END
