// An analog panel meter: a value on a circular scale with ticks and numbers,
// coloured range bands, a needle with an optional shadow, a caption, two
// limit lamps and a 3D frame. The meter watches the value against a low and
// a high threshold and fires events.
#pragma once

#include <cstdint>
#include <string>

#include "vrx/controls/ControlTypes.h"
#include "vrx/host/Controls.h"

namespace vrx::controls {

// The angle swept by the scale: 90, 120, 180, 270, 300 or 360 degrees.
enum TMeterLayout : uint8_t { mlCirc90, mlCirc120, mlCirc180, mlCirc270, mlCirc300, mlCirc360 };

// The shape of the needle. Every setter stores a changed value and fires
// OnChange, which the owning meter answers with a repaint.
class TNeedleLayout : public vrx::TPersistent {
 public:
  // Length of the two barbs of the arrow head, measured from the tip.
  int32_t HeadSize() const { return headSize_; }
  void SetHeadSize(int32_t v) { SetField(headSize_, v); }
  // Full opening angle of the arrow head in degrees, clamped to 0..180.
  int32_t HeadAngle() const { return headAngle_; }
  void SetHeadAngle(int32_t v);
  // Distance from the tip, along the needle, to the end of the head's shaft part.
  int32_t HeadMidLeng() const { return headMidLeng_; }
  void SetHeadMidLeng(int32_t v) { SetField(headMidLeng_, v); }
  // Radius of the cover over the pivot, and whether it is drawn.
  int32_t AnchorSize() const { return anchorSize_; }
  void SetAnchorSize(int32_t v) { SetField(anchorSize_, v); }
  bool AnchorCovered() const { return anchorCovered_; }
  void SetAnchorCovered(bool v) { SetField(anchorCovered_, v); }
  // Width of the shaft in pixels.
  int32_t Thickness() const { return thickness_; }
  void SetThickness(int32_t v) { SetField(thickness_, v); }
  TColor ColorBody() const { return colorBody_; }
  void SetColorBody(TColor v) { SetField(colorBody_, v); }
  TColor ColorOutline() const { return colorOutline_; }
  void SetColorOutline(TColor v) { SetField(colorOutline_, v); }
  // The shadow is the needle moved by (-ShadowDx, -ShadowDy); none when both are 0.
  int32_t ShadowDx() const { return shadowDx_; }
  void SetShadowDx(int32_t v) { SetField(shadowDx_, v); }
  int32_t ShadowDy() const { return shadowDy_; }
  void SetShadowDy(int32_t v) { SetField(shadowDy_, v); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { SetField(shadowColor_, v); }

  // Copies all fields of another needle layout and fires OnChange once.
  void Assign(const vrx::TPersistent& Source) override;

 private:
  int32_t headSize_ = 20, headAngle_ = 30, headMidLeng_ = 20, anchorSize_ = 24;
  bool anchorCovered_ = true;
  int32_t thickness_ = 0;
  TColor colorBody_ = clSilver, colorOutline_ = clBlack;
  int32_t shadowDx_ = 0, shadowDy_ = 0;
  TColor shadowColor_ = clGray;
};

// Setters store the value and repaint (by Invalidate) when it changed,
// unless their comment says otherwise. While the meter is being loaded the
// value, range and threshold setters only store; Loaded puts the value into
// the range.
class TMeter : public vrx::TGraphicControl {
 public:
  explicit TMeter(vrx::TComponent* AOwner);
  ~TMeter() override;

  // Clamped into MeterMinValue..MeterMaxValue; every accepted change fires
  // one of OnOverFlow, OnUnderFlow, OnNormalRange. NaN is ignored.
  double Value() const { return value_; }
  void SetValue(double v);
  // The range of the scale. The other end moves away by 1 when it would no
  // longer lie beyond the new one; the value and thresholds are pulled into
  // the range. Values that are not finite are ignored; magnitudes beyond
  // 1.7E308 are cut to it.
  double MeterMinValue() const { return min_; }
  void SetMeterMinValue(double v);
  double MeterMaxValue() const { return max_; }
  void SetMeterMaxValue(double v);
  // Clamped into the range; pushes the other threshold along when they
  // would cross. NaN is ignored.
  double ThresholdLow() const { return thrLow_; }
  void SetThresholdLow(double v);
  double ThresholdHigh() const { return thrHigh_; }
  void SetThresholdHigh(double v);

  TMeterLayout MeterLayout() const { return layout_; }
  void SetMeterLayout(TMeterLayout v);
  // Number of scale intervals asked of the tick computation, clamped to 2..21.
  int32_t MeterNrTicks() const { return nrTicks_; }
  void SetMeterNrTicks(int32_t v);
  // Decimals of the scale numbers, clamped to 0..4.
  int32_t MeterDecPlaces() const { return decPlaces_; }
  void SetMeterDecPlaces(int32_t v);
  bool MeterShortTicks() const { return shortTicks_; }
  void SetMeterShortTicks(bool v);
  bool MeterScaleLine() const { return scaleLine_; }
  void SetMeterScaleLine(bool v);
  // Coloured range bands; both setters store and repaint always. The width
  // is a percentage of the scale radius, clamped to 0..100.
  bool ScaleBkVisible() const { return scaleBkVisible_; }
  void SetScaleBkVisible(bool v);
  double ScaleBkWidth() const { return scaleBkWidth_; }
  void SetScaleBkWidth(double v);
  TColor ColorSclBkLow() const { return colorSclBkLow_; }
  void SetColorSclBkLow(TColor v);
  TColor ColorSclBkNorm() const { return colorSclBkNorm_; }
  void SetColorSclBkNorm(TColor v);
  TColor ColorSclBkHigh() const { return colorSclBkHigh_; }
  void SetColorSclBkHigh(TColor v);
  // Ticks and scale arc; the numbers use Font.
  TColor ColorScale() const { return colorScale_; }
  void SetColorScale(TColor v);
  TColor ColorBakG() const { return colorBakG_; }
  void SetColorBakG(TColor v);
  // Rims and pivot cover.
  TColor ColorCover() const { return colorCover_; }
  void SetColorCover(TColor v);
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme v);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle v);
  int32_t RimTop() const { return rimTop_; }
  void SetRimTop(int32_t v);
  int32_t RimSide() const { return rimSide_; }
  void SetRimSide(int32_t v);
  int32_t RimBottom() const { return rimBottom_; }
  void SetRimBottom(int32_t v);

  // The unit shown on the dial, cut to 10 characters; stores and repaints always.
  void SetCaption(const std::string& v);
  static constexpr size_t kCaptionLength = 10;

  // The font of the caption; a copy of Font at construction.
  vrx::TFont& FontCaption() { return fontCaption_; }
  void SetFontCaption(const vrx::TFont& v) { fontCaption_.Assign(v); }
  TNeedleLayout& NeedleLayout() { return needle_; }
  void SetNeedleLayout(const TNeedleLayout& v) { needle_.Assign(v); }

  // The limit lamps: shown when on, in the active colour while their limit
  // is exceeded.
  bool LimWatchHighOn() const { return limHighOn_; }
  void SetLimWatchHighOn(bool v);
  bool LimWatchLowOn() const { return limLowOn_; }
  void SetLimWatchLowOn(bool v);
  TColor LimWatchActColor() const { return limActColor_; }
  void SetLimWatchActColor(TColor v);
  TColor LimWatchPsvColor() const { return limPsvColor_; }
  void SetLimWatchPsvColor(TColor v);

  // Decimals used for scale numbers: DecPlaces itself, except -2 which picks
  // them from the width of the range A..B (-1 meaning scientific form).
  static int32_t CalcM(int32_t DecPlaces, double A, double B);

  // Smooth dial, needle, ticks and texts; off by default, so the pixels stay
  // exact.
  bool Antialiased() const { return antialiased_; }
  void SetAntialiased(bool v) { Set(antialiased_, v); }

  // Draws the meter at the size of the control onto any canvas (a metafile
  // or a printer page as well as a bitmap).
  void DrawTo(vrx::TCanvas& canvas);

  vrx::TNotifyEvent OnOverFlow, OnUnderFlow, OnNormalRange;

 protected:
  void Paint() override;
  void Loaded() override;
  virtual void DoOverFlowEvent();
  virtual void DoUnderFlowEvent();
  virtual void DoNormalRangeEvent();

 private:
  bool Loading() const;
  template <class T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    Invalidate();
  }

  double value_ = 0, min_ = 0, max_ = 1, thrLow_ = 0, thrHigh_ = 1;
  TMeterLayout layout_ = mlCirc90;
  int32_t nrTicks_ = 3, decPlaces_ = 1;
  bool shortTicks_ = true, scaleLine_ = true, scaleBkVisible_ = false;
  double scaleBkWidth_ = 0;
  TColor colorSclBkLow_ = clLime, colorSclBkNorm_ = 0x0080FF, colorSclBkHigh_ = clRed;
  TColor colorScale_ = clNavy, colorBakG_ = clWhite, colorCover_ = clSilver;
  TColorScheme colorScheme_ = csBWG;
  TFrameStyle frameStyle_ = fsRaised;
  int32_t rimTop_ = 8, rimSide_ = 10, rimBottom_ = 10;
  vrx::TFont fontCaption_;
  TNeedleLayout needle_;
  bool limHighOn_ = true, limLowOn_ = true;
  TColor limActColor_ = clRed, limPsvColor_ = clGray;
  bool overflow_ = false, underflow_ = false;
  bool antialiased_ = false;
};

// Registers TMeter on the palette page "VRX".
void RegisterMeter();

}  // namespace vrx::controls
