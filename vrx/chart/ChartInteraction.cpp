// Interaction of TRIdidi: crosshairs and text labels with their drawing,
// the modal rubber-band selection, the mouse modes (zoom window, pan, zoom
// drag, dragging crosshairs and labels), the mode cursors and the events.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"

namespace vrx::chart {

// ---- sub-objects ------------------------------------------------------------------

void TCrossHair::Assign(const vrx::TPersistent& Source) {
  // Copies every crosshair field from another TCrossHair. Assigning a crosshair to itself returns
  // before Changed, so no notification fires; any other source type goes to the base Assign.
  if (auto* s = dynamic_cast<const TCrossHair*>(&Source)) {
    if (s == this) return;
    posX_ = s->posX_;
    posY_ = s->posY_;
    color_ = s->color_;
    mode_ = s->mode_;
    lineType_ = s->lineType_;
    lineWid_ = s->lineWid_;
    // Changed fires once, after all fields are copied, so the OnChange listener never sees a
    // half-copied crosshair.
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// A null initial font leaves font_ as constructed; otherwise the label starts from a copy of the
// given font.
TTextLabel::TTextLabel(const vrx::TFont* initialFont) {
  if (initialFont) font_.Assign(*initialFont);
  // Any change to the label's font counts as a change to the label, except while quiet_ is set.
  // Assign and AddTextLabel set quiet_ around their own font updates.
  font_.OnChange = [this](TObject*) {
    if (!quiet_) Changed();
  };
}

void TTextLabel::Assign(const vrx::TPersistent& Source) {
  if (auto* s = dynamic_cast<const TTextLabel*>(&Source)) {
    if (s == this) return;
    posX_ = s->posX_;
    posY_ = s->posY_;
    attachToData_ = s->attachToData_;
    colorBkg_ = s->colorBkg_;
    colorBorder_ = s->colorBorder_;
    colorShadow_ = s->colorShadow_;
    shadowDx_ = s->shadowDx_;
    shadowDy_ = s->shadowDy_;
    transparent_ = s->transparent_;
    alignment_ = s->alignment_;
    mode_ = s->mode_;
    caption_ = s->caption_;
    // quiet_ keeps the font copy from raising its own Changed, so the whole assignment raises
    // exactly one Changed at the end.
    quiet_ = true;
    font_.Assign(s->font_);
    quiet_ = false;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- cursors ----------------------------------------------------------------------

namespace {

// The mode cursors, drawn in text ('X' black, '.' white): a hand for
// panning, and a magnifier with a window, with up and down arrows for
// dragging the zoom, and with a window and its kept corner.
const TCursorShape kHandCursor{
    {"      XX        ", "  XX X..XXX     ", " X..XX..X..X    ", " X..XX..X..X XX ",
     "  X..X..X..XX..X", "  X..X..X..X...X", "XX X.......X...X", "X..XX..........X",
     "X...X.........X ", " X............X ", "  X...........X ", "  X..........X  ",
     "   X.........X  ", "    X.......X   ", "     X......X   ", "     XXXXXXXX   "},
    8,
    8};

// The symbol's row r and column c land at Rows[4 + r][3 + c]; for example, symbol cell (0, 0)
// becomes lens pixel row 4, column 3. Only 'X' cells are copied, so a '.' leaves the white lens
// pixel as it is, and anything beyond 5 rows or 7 columns is dropped.
TCursorShape Magnifier(std::vector<std::string> inside) {
  TCursorShape s{{"    XXXXX       ", "  XX.....XX     ", " X.........X    ", " X.........X    ",
                  "X...........X   ", "X...........X   ", "X...........X   ", "X...........X   ",
                  "X...........X   ", " X.........X    ", " X.........XX   ", "  XX.....XXXXX  ",
                  "    XXXXX XXXXX ", "           XXXXX", "            XXXX", "             XX "},
                 6,
                 6};
  // The symbol goes into the lens, 7 x 5 pixels from (3, 4).
  for (size_t r = 0; r < inside.size() && r < 5; ++r)
    for (size_t c = 0; c < inside[r].size() && c < 7; ++c)
      if (inside[r][c] == 'X') s.Rows[4 + r][3 + c] = 'X';
  return s;
}

// The cursor numbers 1 to 4 registered here are the ones MouseMove selects: 1 for the pan modes, 2
// for maZoomWind, 3 for maZoomDrag and 4 for maZoomWindPos.
void RegisterCursors() {
  vrx::Screen().SetCursors(1, kHandCursor);
  vrx::Screen().SetCursors(2, Magnifier({"XXXXXXX", "X.....X", "X.....X", "X.....X", "XXXXXXX"}));
  vrx::Screen().SetCursors(3, Magnifier({"...X...", "..XXX..", "...X...", "..XXX..", "...X..."}));
  vrx::Screen().SetCursors(4, Magnifier({"XXXXXXX", "X.....X", "X.....X", "XX....X", "XXXXXXX"}));
}

constexpr int32_t kClamp = 30000;

int32_t ClampPixel(double v) {
  // The negated comparison is true for NaN as well, so NaN maps to -kClamp. For example, 1e9 gives
  // 30000, and 12.5 rounds to 13.
  if (!(v > -kClamp)) return -kClamp;  // NaN too
  if (v > kClamp) return kClamp;
  return static_cast<int32_t>(std::lround(v));
}

// Line widths beyond this are taken as this: wider pens only cost time.
constexpr int32_t kMaxLineWid = 255;

double Sq(double v) {
  return v * v;
}

}  // namespace

// Every crosshair and label slot gets a fresh object whose OnChange goes to StyleChanged. Labels
// start with a copy of the chart's font.
void TRIdidi::CreateInteraction() {
  for (auto& ch : crossHairs_) {
    ch = std::make_unique<TCrossHair>();
    ch->OnChange = [this](TObject* s) { StyleChanged(s); };
  }
  for (auto& lbl : textLabels_) {
    lbl = std::make_unique<TTextLabel>(&Font());
    lbl->OnChange = [this](TObject* s) { StyleChanged(s); };
  }
  RegisterCursors();
}

// ---- crosshairs and labels by number ----------------------------------------------

TTextLabel* TRIdidi::GetFTextLabel(int32_t n) const {
  // Label numbers are 1-based; a number outside 1..20 yields nullptr rather than an index.
  return n >= 1 && n <= 20 ? textLabels_[n - 1].get() : nullptr;
}

void TRIdidi::SetFTextLabel(int32_t n, const TTextLabel& v) {
  // An out-of-range number is ignored. Assign copies the label and raises its Changed.
  if (n >= 1 && n <= 20) textLabels_[n - 1]->Assign(v);
}

void TRIdidi::CrossHairSetup(int32_t n, TColor Color, TCrossHMode Mode, TPenStyle LineType,
                             int32_t LineWid) {
  // Fields are written directly, so no OnChange fires. The overlay is redrawn even when the new
  // mode is chOff, which lets switching a crosshair off remove it from the screen.
  if (n < 1 || n > 4) return;
  TCrossHair& ch = *crossHairs_[n - 1];
  ch.color_ = Color;
  ch.mode_ = Mode;
  ch.lineType_ = LineType;
  ch.lineWid_ = LineWid;
  RedrawOverlay();
}

void TRIdidi::CrossHairSetPos(int32_t n, double x, double y) {
  if (n < 1 || n > 4) return;
  TCrossHair& ch = *crossHairs_[n - 1];
  ch.posX_ = x;
  ch.posY_ = y;
  // A hidden crosshair is moved silently; only a visible one triggers a redraw.
  if (ch.mode_ != chOff) RedrawOverlay();
}

// An out-of-range crosshair number reads as 0.
double TRIdidi::GetCHPosX(int32_t n) const {
  return n >= 1 && n <= 4 ? crossHairs_[n - 1]->posX_ : 0;
}

double TRIdidi::GetCHPosY(int32_t n) const {
  return n >= 1 && n <= 4 ? crossHairs_[n - 1]->posY_ : 0;
}

void TRIdidi::SetCHPosX(int32_t n, double v) {
  if (n < 1 || n > 4) return;
  crossHairs_[n - 1]->posX_ = v;
  if (crossHairs_[n - 1]->mode_ != chOff) RedrawOverlay();
}

void TRIdidi::SetCHPosY(int32_t n, double v) {
  if (n < 1 || n > 4) return;
  crossHairs_[n - 1]->posY_ = v;
  if (crossHairs_[n - 1]->mode_ != chOff) RedrawOverlay();
}

int32_t TRIdidi::AddTextLabel(int32_t x, int32_t y, TColor color, const std::string& txt,
                              int32_t templ) {
  // The first label whose mode is tlOff is taken as free. With all 20 labels in use, the function
  // returns 0 and changes nothing.
  int32_t n = 0;
  for (int32_t i = 1; i <= 20 && n == 0; ++i)
    if (textLabels_[i - 1]->mode_ == tlOff) n = i;
  if (n == 0) return 0;
  TTextLabel& lbl = *textLabels_[n - 1];
  lbl.posX_ = x;
  lbl.posY_ = y;
  lbl.caption_ = txt;
  // quiet_ stops the font colour change from firing the label's Changed, because the remaining
  // fields are still being written directly.
  lbl.quiet_ = true;
  lbl.font_.SetColor(color);
  lbl.quiet_ = false;
  // tlsimple is the default mode; a visible template below may replace it.
  lbl.mode_ = tlsimple;
  // A template passes on attachment, alignment, colours and transparency, but neither its font nor
  // its shadow settings. Its mode is copied only when the template is itself visible.
  if (templ >= 1 && templ <= 20) {
    const TTextLabel& t = *textLabels_[templ - 1];
    lbl.attachToData_ = t.attachToData_;
    lbl.alignment_ = t.alignment_;
    lbl.colorBkg_ = t.colorBkg_;
    lbl.colorBorder_ = t.colorBorder_;
    lbl.transparent_ = t.transparent_;
    if (t.mode_ != tlOff) lbl.mode_ = t.mode_;
  } else {
    // Without a template, the label is placed in data coordinates, centred on its anchor, and
    // drawn in the chart's colour with the scale colour as its border.
    lbl.attachToData_ = true;
    lbl.alignment_ = taCenter;
    lbl.colorBkg_ = chartColor_;
    lbl.colorBorder_ = scaleColor_;
    lbl.transparent_ = false;
  }
  return n;
}

// ---- drawing ------------------------------------------------------------------------

bool TRIdidi::InsideDataArea(int32_t X, int32_t Y) const {
  // The bounds are computed in 64 bits so that large rims cannot overflow. All four edges count as
  // inside.
  const int64_t right = int64_t{Width()} - rRim_ - shadowWidth_;
  const int64_t bottom = int64_t{Height()} - bRim_ - shadowWidth_;
  return lRim_ <= X && X <= right && tRim_ <= Y && Y <= bottom;
}

TPoint TRIdidi::ClampToDataArea(int32_t X, int32_t Y) const {
  const int64_t right = int64_t{Width()} - rRim_ - shadowWidth_;
  const int64_t bottom = int64_t{Height()} - bRim_ - shadowWidth_;
  // A data area without extent leaves the point where it is.
  if (right >= lRim_) X = static_cast<int32_t>(std::clamp<int64_t>(X, lRim_, right));
  if (bottom >= tRim_) Y = static_cast<int32_t>(std::clamp<int64_t>(Y, tRim_, bottom));
  return {X, Y};
}

void TRIdidi::TextLabelAnchor(const TTextLabel& lbl, int32_t& ax, int32_t& ay) const {
  // Attached labels store real coordinates and go through R2M; the others store control pixels,
  // which only need clamping.
  if (lbl.attachToData_) {
    R2M(lbl.posX_, lbl.posY_, ax, ay);
  } else {
    ax = ClampPixel(lbl.posX_);
    ay = ClampPixel(lbl.posY_);
  }
}

void TRIdidi::DrawTextLabels(TCanvas& c, int32_t XOff, int32_t YOff, bool) {
  // Label 1 is drawn last, so it lies on top.
  for (int32_t i = 20; i >= 1; --i) {
    const TTextLabel& lbl = *textLabels_[i - 1];
    if (lbl.mode_ == tlOff) continue;
    int32_t px, py;
    TextLabelAnchor(lbl, px, py);
    // The anchor is in control pixels; subtracting the rims and adding the offsets moves it onto
    // the canvas passed in.
    int32_t ax = ClampPixel(static_cast<double>(px) - lRim_ + XOff);
    const int32_t ay = ClampPixel(static_cast<double>(py) - tRim_ + YOff);

    c.Font().Assign(lbl.font_);
    PrinterFont(c);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(lbl.colorBorder_);
    c.Brush().SetColor(lbl.colorBkg_);
    c.Brush().SetStyle(lbl.transparent_ ? bsClear : bsSolid);

    // The caption is split at LF. For example, "A\r\nB" gives "A" and "B", a trailing LF gives an
    // empty last line, and an empty caption still gives one empty line, so n is at least 1.
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
      size_t lf = lbl.caption_.find('\n', start);
      std::string line = lbl.caption_.substr(start, lf == std::string::npos ? lf : lf - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF line ends
      lines.push_back(std::move(line));
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    const int32_t n = static_cast<int32_t>(lines.size());
    std::vector<int32_t> widths;
    int32_t W = 0;
    for (const auto& line : lines) {
      widths.push_back(c.TextWidth(line));
      W = std::max(W, widths.back());
    }
    // When every line measures zero, the width of the whole caption is tried instead.
    if (W == 0) W = c.TextWidth(lbl.caption_);
    // The height of the whole caption is used as the height of each line.
    const int32_t H = c.TextHeight(lbl.caption_);
    // A right-justified box ends at the anchor; a centred one straddles it. For example, with W 60
    // and ax 100, centring moves ax to 70.
    if (lbl.alignment_ == taRightJustify)
      ax -= W;
    else if (lbl.alignment_ == taCenter)
      ax -= W / 2;
    // Wide in 64 bits: many lines of a large font on a far anchor.
    auto clampBox = [](int64_t v) {
      return static_cast<int32_t>(
          std::clamp<int64_t>(v, -4 * int64_t{kClamp}, 4 * int64_t{kClamp}));
    };
    // The box reaches 4 pixels beyond the text at each side and 2 pixels below the anchor, and it
    // grows upward by one line height per line. For example, ay 200, n 2 and H 15 give by1 168 and
    // by2 202.
    const int32_t bx1 = ax - 4, bx2 = clampBox(int64_t{ax} + 4 + W);
    const int32_t by1 = clampBox(int64_t{ay} - int64_t{n} * H - 2), by2 = ay + 2;

    // plainBox paints only the background: the pen takes the background colour, so no border
    // shows. A transparent label gets nothing.
    auto plainBox = [&] {
      if (lbl.transparent_) return;
      c.Pen().SetColor(lbl.colorBkg_);
      c.Rectangle(bx1, by1, bx2, by2);
    };
    switch (lbl.mode_) {
      case tlsimple:
        plainBox();
        break;
      // tlBox keeps the border pen set above; with a transparent label the brush is clear, so only
      // the outline is drawn.
      case tlBox:
        c.Rectangle(bx1, by1, bx2, by2);
        break;
      case tlUnderline:
        plainBox();
        c.Pen().SetColor(lbl.colorBorder_);
        c.MoveTo(ax, ay);
        // The underline runs along the anchor row, under the text width only, without the box
        // margins.
        c.LineTo(clampBox(int64_t{ax} + W), ay);
        break;
      // The shadow rectangle is drawn first, shifted by the clamped offsets, so the bordered box
      // drawn second covers it except at the offset edges.
      case tlShadow: {
        const int32_t dx = std::clamp(lbl.shadowDx_, -kClamp, kClamp);
        const int32_t dy = std::clamp(lbl.shadowDy_, -kClamp, kClamp);
        c.Pen().SetColor(lbl.colorShadow_);
        c.Brush().SetColor(lbl.colorShadow_);
        c.Rectangle(bx1 + dx, by1 + dy, bx2 + dx, by2 + dy);
        c.Pen().SetColor(lbl.colorBorder_);
        c.Brush().SetColor(lbl.colorBkg_);
        c.Rectangle(bx1, by1, bx2, by2);
        break;
      }
      default:
        break;
    }
    // The box is drawn; the text cells must not paint over it.
    c.Brush().SetStyle(bsClear);
    // Line k starts at ay - (n - k) * H, so the last line ends at the anchor row. For example, ay
    // 200, n 2 and H 15 place the lines at 170 and 185. Each line is aligned within the common
    // width W.
    for (int32_t k = 0; k < n; ++k) {
      int32_t x = ax;
      if (lbl.alignment_ == taRightJustify)
        x = ax + W - widths[k];
      else if (lbl.alignment_ == taCenter)
        x = ax + (W - widths[k]) / 2;
      c.TextOut(x, clampBox(int64_t{ay} - int64_t{n - k} * H), lines[k]);
    }
    // Restores the solid brush that the other drawing code expects.
    c.Brush().SetStyle(bsSolid);
  }
}

// Only crosshairs count here; visible labels do not make the overlay active.
bool TRIdidi::OverlayActive() const {
  for (const auto& ch : crossHairs_)
    if (ch->mode_ != chOff) return true;
  return false;
}

// X and Y are the canvas origin in control pixels, so each point is shifted by them.
void TRIdidi::DrawOverlay(TCanvas& c, int32_t X, int32_t Y) {
  // The lines keep inside the data area, so that a redraw of the data area
  // alone takes an old crosshair away.
  const int32_t right = Width() - rRim_ - shadowWidth_;
  const int32_t bottom = Height() - bRim_ - shadowWidth_;
  c.Pen().SetMode(pmCopy);
  c.Brush().SetStyle(bsClear);
  for (const auto& chp : crossHairs_) {
    const TCrossHair& ch = *chp;
    if (ch.mode_ == chOff) continue;
    int32_t px, py;
    R2M(ch.posX_, ch.posY_, px, py);
    // The pen width is clamped to 0..255, and h, half of it, keeps thick lines off the rims.
    const int32_t wid = std::clamp(ch.lineWid_, 0, kMaxLineWid);
    const int32_t h = wid / 2;
    c.Pen().SetColor(ch.color_);
    c.Pen().SetWidth(wid);
    c.Pen().SetStyle(ch.lineType_);
    // A line is drawn only when its row lies more than h pixels inside the data area, and its ends
    // are inset by h as well. For example, with width 5, h is 2 and tRim_ 10 requires py to be at
    // least 13.
    if ((ch.mode_ == chHoriz || ch.mode_ == chBoth) && tRim_ + h < py && py < bottom - h) {
      c.MoveTo(lRim_ + h + 1 - X, py - Y);
      c.LineTo(right - h - X, py - Y);
    }
    if ((ch.mode_ == chVert || ch.mode_ == chBoth) && lRim_ + h < px && px < right - h) {
      c.MoveTo(px - X, tRim_ + h + 1 - Y);
      c.LineTo(px - X, bottom - h - Y);
    }
  }
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  c.Brush().SetStyle(bsSolid);
}

// Redraws the data bitmap at the rim corner through DrawFinish, which also repaints the
// crosshairs.
void TRIdidi::RedrawOverlay() {
  DrawFinish(lRim_, tRim_, *dataBmp_);
}

// ---- rubber band ----------------------------------------------------------------------

void TRIdidi::ToggleBand() {
  // The band is drawn with XOR, so drawing the same rectangle a second time restores the pixels
  // beneath it. bandShown_ records which of the two states is on screen.
  TCanvas& c = Canvas();
  c.Pen().SetMode(pmXor);
  c.Pen().SetColor(clWhite);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(bsClear);
  c.Rectangle(bandFirst_.X, bandFirst_.Y, bandLast_.X, bandLast_.Y);
  c.Pen().SetMode(pmCopy);
  c.Brush().SetStyle(bsSolid);
  bandShown_ = !bandShown_;
}

void TRIdidi::HideBand() {
  if (bandShown_) ToggleBand();
}

// The old band must be erased with its old corners before bandLast_ changes; otherwise the XOR
// would leave a stale rectangle behind.
void TRIdidi::MoveBand(TPoint to) {
  HideBand();
  bandLast_ = to;
  ToggleBand();
}

// Runs a modal selection: MouseDown advances boxState_ from msFirstCorner to msRectDraw and then
// to msFinished, and a right click cancels. On success, the corners are returned in real
// coordinates, sorted so that x1 <= x2 and y1 <= y2.
bool TRIdidi::MouseBox(double& x1, double& y1, double& x2, double& y2) {
  if (boxState_ != msNormal) return false;  // one selection at a time
  boxState_ = msFirstCorner;
  // Headless, only input already queued can answer; in a window the loop
  // waits for the user until the form goes away.
  std::shared_ptr<bool> alive = alive_.flag;
  while (boxState_ == msFirstCorner || boxState_ == msRectDraw) {
    vrx::Application().ProcessMessages();
    if (!*alive) return false;
    if (boxState_ != msFirstCorner && boxState_ != msRectDraw) break;
    // Queued input is handled on the next pass without sleeping.
    if (vrx::Application().HasPendingInput()) continue;
    TForm* form = GetParentForm(this);
    // With no window, no showing form, or a terminating application, the loop stops. The state is
    // then not msFinished, so the call returns false.
    if (!vrx::Application().Windowed() || !form || !form->Showing() ||
        vrx::Application().Terminated())
      break;
    // The short sleep keeps the wait from spinning the processor at full load.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  HideBand();
  const bool done = boxState_ == msFinished;
  // The state returns to msNormal on every exit path after the loop, so a later call can start a
  // new selection.
  boxState_ = msNormal;
  if (!done) return false;
  double ax, ay, bx, by;
  // bandFirst_ is the raw first click, while bandLast_ was clamped to the data area in MouseDown.
  M2R(bandFirst_.X, bandFirst_.Y, ax, ay);
  M2R(bandLast_.X, bandLast_.Y, bx, by);
  x1 = std::min(ax, bx);
  x2 = std::max(ax, bx);
  y1 = std::min(ay, by);
  y2 = std::max(ay, by);
  return true;
}

// ---- mouse --------------------------------------------------------------------------

void TRIdidi::SetMouseAction(MouseActMode v) {
  // Switching modes abandons an open zoom window along with its band and ends any drag. Setting
  // the current mode again changes nothing.
  if (v == mouseAction_) return;
  if (zoomState_ == zsDrawWin) {
    HideBand();
    zoomState_ = zsNormal;
  }
  dragging_ = false;
  mouseAction_ = v;
}

void TRIdidi::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // A box selection in progress takes every click, so none of these clicks can also start a zoom
  // window.
  switch (boxState_) {
    case msFirstCorner:
      HideBand();
      if (Button != mbRight) {
        bandFirst_ = bandLast_ = {X, Y};
        boxState_ = msRectDraw;
      } else {
        boxState_ = msNormal;
      }
      return;
    case msRectDraw:
      HideBand();
      if (Button != mbRight) {
        // The corner the band showed last: moves are kept to the data area.
        bandLast_ = ClampToDataArea(X, Y);
        boxState_ = msFinished;
      } else {
        boxState_ = msNormal;
      }
      return;
    // Clicks are ignored until MouseBox has read the result and reset the state.
    case msFinished:
      return;
    case msNormal:
      break;
  }
  // A zoom window starts only with a left press inside the data area while no other window is
  // open.
  if ((mouseAction_ == maZoomWind || mouseAction_ == maZoomWindPos) && Button == mbLeft &&
      zoomState_ == zsNormal && InsideDataArea(X, Y)) {
    HideBand();
    zoomState_ = zsDrawWin;
    bandFirst_ = bandLast_ = {X, Y};
  }
}

void TRIdidi::PanTo(int32_t X, int32_t Y) {
  // The data area size converts a pixel movement into a range shift.
  const double wx = static_cast<double>(Width()) - lRim_ - rRim_ - shadowWidth_;
  const double wy = static_cast<double>(Height()) - tRim_ - bRim_ - shadowWidth_;
  // The new range is always derived from the snapshot taken at the start of the drag, so repeated
  // moves do not accumulate rounding.
  long double loX = rangeLoX_, hiX = rangeHiX_, loY = rangeLoY_, hiY = rangeHiY_;
  // maPanVert leaves X untouched, and so does a data area without width.
  if (mouseAction_ != maPanVert && wx > 0) {
    if (!logScaleX_) {
      // For example, with wx 500, a start range of 0..100 and the pointer moved 50 pixels right, d
      // is 10 and the range becomes -10..90.
      long double d = (X - dragStart_.X) * (dragHiX_ - dragLoX_) / wx;
      loX = dragLoX_ - d;
      hiX = dragHiX_ - d;
    } else {
      // On a log axis, the ratio is scaled instead. For example, 1..100 dragged half the width to
      // the right gives f = 0.1 and the range 0.1..10.
      long double f = std::exp(std::log(dragHiX_ / dragLoX_) * (dragStart_.X - X) / wx);
      loX = dragLoX_ * f;
      hiX = dragHiX_ * f;
    }
  }
  if (mouseAction_ != maPanHoriz && wy > 0) {
    if (!logScaleY_) {
      long double d = (Y - dragStart_.Y) * (dragHiY_ - dragLoY_) / wy;
      // Screen Y grows downward, so the shift is added here rather than subtracted.
      loY = dragLoY_ + d;
      hiY = dragHiY_ + d;
    } else {
      long double f = std::exp(std::log(dragHiY_ / dragLoY_) * (Y - dragStart_.Y) / wy);
      loY = dragLoY_ * f;
      hiY = dragHiY_ * f;
    }
  }
  ForceRange(loX, loY, hiX, hiY, false, true);
  Paint();
  DoZoomPanEvent();
}

void TRIdidi::ZoomDragTo(int32_t X, int32_t Y) {
  if (Width() <= 0 || Height() <= 0) return;
  // Dragging right shrinks the X span and dragging down enlarges the Y span. For example, Width
  // 400 and a drag of +100 give fx 0.75, and the start range 0..100 becomes 12.5..87.5. An
  // isometric chart uses fx for both axes.
  const long double fx = 1 - static_cast<long double>(X - dragStart_.X) / Width();
  const long double fy =
      isometric_ ? fx : static_cast<long double>(Y - dragStart_.Y) / Height() + 1;
  // Each axis is scaled about the middle of its start range: the arithmetic
  // middle on a linear axis, the geometric one on a logarithmic axis, so
  // that the picture stays centred. A factor that is not positive would
  // turn the axis over; that axis keeps its bounds.
  auto scale = [](bool log, long double lo, long double hi, long double f, long double& newLo,
                  long double& newHi) {
    // The output bounds stay as they were, which are the current range values passed in.
    if (!(f > 0)) return;
    if (log) {
      // c is the geometric middle, and the span ratio is raised to f. For example, 1..100 with f
      // 0.5 gives c 10 and r about 3.16, hence about 3.16..31.6.
      long double c = std::sqrt(lo) * std::sqrt(hi), r = std::pow(hi / lo, f / 2);
      newLo = c / r;
      newHi = c * r;
    } else {
      long double c = (lo + hi) / 2, half = (hi - lo) * f / 2;
      newLo = c - half;
      newHi = c + half;
    }
  };
  long double loX = rangeLoX_, hiX = rangeHiX_, loY = rangeLoY_, hiY = rangeHiY_;
  scale(logScaleX_, dragLoX_, dragHiX_, fx, loX, hiX);
  scale(logScaleY_, dragLoY_, dragHiY_, fy, loY, hiY);
  ForceRange(loX, loY, hiX, hiY, false, true);
  Paint();
  DoZoomPanEvent();
}

void TRIdidi::PickCrossHair(int32_t X, int32_t Y) {
  // Crosshair 1 is the fallback when none is visible. With the strict comparison, the lower number
  // wins a tie.
  activeCrossHair_ = 1;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t i = 1; i <= 4; ++i) {
    const TCrossHair& ch = *crossHairs_[i - 1];
    int32_t px, py;
    R2M(ch.posX_, ch.posY_, px, py);
    auto consider = [&](double d) {
      if (d < best) {
        best = d;
        activeCrossHair_ = i;
      }
    };
    // A vertical line is measured by its X distance and a horizontal one by its Y distance; a
    // chBoth crosshair takes the nearer of the two.
    if (ch.mode_ == chVert || ch.mode_ == chBoth) consider(Sq(static_cast<double>(px) - X));
    if (ch.mode_ == chHoriz || ch.mode_ == chBoth) consider(Sq(static_cast<double>(py) - Y));
  }
}

void TRIdidi::PickTextLabel(int32_t X, int32_t Y) {
  // Label 1 is the fallback when every label is off. Distance is measured from the pointer to each
  // label's anchor.
  activeLabel_ = 1;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t i = 1; i <= 20; ++i) {
    const TTextLabel& lbl = *textLabels_[i - 1];
    if (lbl.mode_ == tlOff) continue;
    int32_t ax, ay;
    TextLabelAnchor(lbl, ax, ay);
    double d = Sq(static_cast<double>(ax) - X) + Sq(static_cast<double>(ay) - Y);
    if (d < best) {
      best = d;
      activeLabel_ = i;
    }
  }
}

void TRIdidi::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  const bool left = Shift.Contains(ssLeft);
  // During a box selection, the band follows the clamped pointer and the mouse modes are
  // suspended.
  if (boxState_ == msRectDraw) {
    MoveBand(ClampToDataArea(X, Y));
  } else if (boxState_ == msNormal) {
    switch (mouseAction_) {
      case maZoomWind:
      case maZoomWindPos:
        if (zoomState_ == zsDrawWin) {
          TPoint p = ClampToDataArea(X, Y);
          // The band is kept square: moving d pixels to the right moves d pixels up. For example,
          // first corner (100, 200) and p.X 150 give Y 150, which is then clamped again.
          if (isometric_) {
            const int64_t y = int64_t{bandFirst_.Y} + bandFirst_.X - p.X;
            p = ClampToDataArea(p.X,
                                static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
          }
          MoveBand(p);
        }
        break;
      case maPan:
      case maPanHoriz:
      case maPanVert:
      case maZoomDrag:
        // A drag starts on the first move with the left button held. That move only takes the
        // snapshot; the range changes from the next move on.
        if (!left) {
          dragging_ = false;
        } else if (!dragging_) {
          dragStart_ = {X, Y};
          dragLoX_ = rangeLoX_;
          dragLoY_ = rangeLoY_;
          dragHiX_ = rangeHiX_;
          dragHiY_ = rangeHiY_;
          dragging_ = true;
        } else if (mouseAction_ == maZoomDrag) {
          ZoomDragTo(X, Y);
        } else if (InsideDataArea(X, Y)) {
          PanTo(X, Y);
        }
        break;
      case maDragCrossH:
      case maDragLabel:
        if (!left) {
          dragging_ = false;
          break;
        }
        // The crosshair or label is chosen once, on the first move of a drag, and then kept until
        // the button is released.
        if (!dragging_) {
          dragging_ = true;
          if (mouseAction_ == maDragCrossH)
            PickCrossHair(X, Y);
          else
            PickTextLabel(X, Y);
        }
        if (mouseAction_ == maDragCrossH) {
          TCrossHair& ch = *crossHairs_[activeCrossHair_ - 1];
          M2R(X, Y, ch.posX_, ch.posY_);
          Paint();
          DoCrossHMoveEvent(&ch);
        } else {
          TTextLabel& lbl = *textLabels_[activeLabel_ - 1];
          // The new position is stored in the same kind of coordinates the label uses for drawing.
          if (lbl.attachToData_) {
            M2R(X, Y, lbl.posX_, lbl.posY_);
          } else {
            lbl.posX_ = X;
            lbl.posY_ = Y;
          }
          Paint();
          DoTxtLblMoveEvent(&lbl);
        }
        break;
      case maNone:
        break;
    }
  }

  // mousePosX_ and mousePosY_ keep the last position inside the data area. The event below
  // receives the position wherever the pointer is.
  double rx, ry;
  M2R(X, Y, rx, ry);
  const bool inside = InsideDataArea(X, Y);
  if (inside) {
    mousePosX_ = rx;
    mousePosY_ = ry;
  }
  // Outside the data area, or when mouseCursorFixed_ is set, the cursor is crDefault. The numbers
  // chosen below are those from RegisterCursors.
  TCursor cursor = crDefault;
  if (inside && !mouseCursorFixed_) {
    switch (mouseAction_) {
      case maNone:
        cursor = crCross;
        break;
      case maPan:
      case maPanHoriz:
      case maPanVert:
        cursor = 1;
        break;
      case maZoomWind:
        cursor = 2;
        break;
      case maZoomWindPos:
        cursor = 4;
        break;
      case maZoomDrag:
        cursor = 3;
        break;
      case maDragCrossH:
      case maDragLabel:
        cursor = crDefault;
        break;
    }
  }
  vrx::Screen().SetCursor(cursor);
  MouseMoveInChart(inside, Shift, rx, ry);
}

void TRIdidi::FinishZoomWindow() {
  const TPoint a = bandFirst_, b = bandLast_;
  HideBand();
  zoomState_ = zsNormal;
  // For example, corners (100, 50) and (100, 80) share X, so only the band is removed.
  if (a.X == b.X || a.Y == b.Y) return;  // a window without area zooms nowhere
  double x1, y1, x2, y2;
  M2R(a.X, a.Y, x1, y1);
  M2R(b.X, b.Y, x2, y2);
  // maZoomWindPos orders the corners to match the current direction of each axis. For example, on
  // an ascending X range, a window dragged right to left is swapped. maZoomWind passes the corners
  // in drag order.
  if (mouseAction_ == maZoomWindPos) {
    if ((x1 < x2) != (rangeLoX_ < rangeHiX_)) std::swap(x1, x2);
    if ((y1 < y2) != (rangeLoY_ < rangeHiY_)) std::swap(y1, y2);
  }
  ForceRange(x1, y1, x2, y2, true, false);
  Paint();
  DoZoomPanEvent();
}

void TRIdidi::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // During a box selection, releases are ignored; MouseDown does that work.
  if (boxState_ != msNormal) return;
  if (zoomState_ == zsDrawWin && (mouseAction_ == maZoomWind || mouseAction_ == maZoomWindPos)) {
    // A right release cancels the window, and a left release applies it. Other buttons leave the
    // window open.
    if (Button == mbRight) {
      HideBand();
      zoomState_ = zsNormal;
    } else if (Button == mbLeft) {
      FinishZoomWindow();
    }
    return;
  }
  if (Button != mbLeft) return;
  // The drag ends with the button, so that the next press starts afresh
  // even when no move came in between.
  const bool dragged = dragging_;
  dragging_ = false;
  // A range is pushed onto the zoom stack only if at least one move with the left button started
  // the drag.
  if (dragged && (mouseAction_ == maPan || mouseAction_ == maPanHoriz ||
                  mouseAction_ == maPanVert || mouseAction_ == maZoomDrag))
    ZoomStateOnStack();
}

bool TRIdidi::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  // The base handler gets the wheel first. False is returned, leaving the wheel unhandled, when
  // wheel zoom is off, the delta is zero, or the pointer is outside the data area.
  if (TGraphicControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!wheelZoom_ || WheelDelta == 0 || !InsideDataArea(MousePos.X, MousePos.Y)) return false;
  // A rubber band, drag or box selection in progress keeps its ranges.
  if (zoomState_ != zsNormal || dragging_ || boxState_ != msNormal) return true;
  double mx, my;
  M2R(MousePos.X, MousePos.Y, mx, my);
  // Each notch shows a fifth less of both axes; the real point under the
  // pointer stays where it is. A finer wheel gives fractions of a notch.
  const long double f = std::pow(0.8L, WheelDelta / 120.0L);
  auto scaled = [f](bool log, long double lo, long double hi, double m, long double& nLo,
                    long double& nHi) {
    // The log formula is used only when both bounds and the pointer value are positive; otherwise
    // the linear one applies. For example, 1..100 around m 10 with f 0.8 becomes about 1.58..63.1,
    // and linear 0..100 around 50 becomes 10..90.
    if (log && lo > 0 && hi > 0 && m > 0) {
      const long double lm = std::log10(static_cast<long double>(m));
      nLo = std::pow(10.0L, lm - (lm - std::log10(lo)) * f);
      nHi = std::pow(10.0L, lm + (std::log10(hi) - lm) * f);
    } else {
      nLo = m - (m - lo) * f;
      nHi = m + (hi - m) * f;
    }
  };
  long double loX, hiX, loY, hiY;
  scaled(logScaleX_, rangeLoX_, rangeHiX_, mx, loX, hiX);
  scaled(logScaleY_, rangeLoY_, rangeHiY_, my, loY, hiY);
  // Repainting and the event are skipped when ForceRange leaves the range unchanged.
  const std::array<long double, 4> before{rangeLoX_, rangeLoY_, rangeHiX_, rangeHiY_};
  ForceRange(loX, loY, hiX, hiY, true, true);
  if (before != std::array<long double, 4>{rangeLoX_, rangeLoY_, rangeHiX_, rangeHiY_}) {
    Repaint();
    DoZoomPanEvent();
  }
  return true;
}

void TRIdidi::MouseLeave() {
  TGraphicControl::MouseLeave();
  // Without this, the mode cursor would remain after the pointer leaves the chart.
  vrx::Screen().SetCursor(crDefault);
}

void TRIdidi::MouseMoveInChart(bool InChart, TShiftState Shift, double x, double y) {
  // Called on every move with the real coordinates and whether the pointer is in the data area.
  if (OnMouseMoveInChart) OnMouseMoveInChart(this, InChart, Shift, x, y);
}

// ---- events -------------------------------------------------------------------------

void TRIdidi::DoZoomPanEvent() {
  // Fires after each pan, zoom drag, zoom window or wheel zoom that reaches it.
  if (OnZoomPan) OnZoomPan(this);
}

void TRIdidi::DoCrossHMoveEvent(TCrossHair* ch) {
  // ch is the crosshair just moved.
  if (OnCrossHairMove) OnCrossHairMove(this, ch);
}

void TRIdidi::DoTxtLblMoveEvent(TTextLabel* lbl) {
  // lbl is the label just moved, with its position already updated.
  if (OnTextLabelMove) OnTextLabelMove(this, lbl);
}

}  // namespace vrx::chart
