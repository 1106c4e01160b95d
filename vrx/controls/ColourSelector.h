// A colour selector: a drop-down list of 37 named colours (the sixteen basic
// colours and the system colours), each shown as a colour bar and its name,
// plus one entry in front for a colour set from code that has no name.
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Colors.h"
#include "vrx/host/StdCtrls.h"

VRX_API_BEGIN

namespace vrx::controls {

class TColSel : public vrx::TCustomComboBox {
 public:
  explicit TColSel(vrx::TComponent* AOwner);

  // Entries 0..kLastEntry: 0 is the user colour, 1..16 the basic colours,
  // 17..37 the system colours clScrollBar..clBtnHighlight.
  static constexpr int32_t kLastEntry = 37;
  static constexpr TColor kDefaultUserColor = 0x98AADD;

  // Width of the colour bar in pixels; values below 1 are ignored.
  int32_t ColorBarWidth() const { return colorBarWidth_; }
  void SetColorBarWidth(int32_t w);
  // Setting selects the first named entry of the same RGB value; a colour
  // without one becomes the user colour and selects entry 0.
  TColor SelColor() const { return selColor_; }
  void SetSelColor(TColor Value);
  TColor UserColor() const { return userColor_; }

  // Colour and name of an entry; other indexes leave both unchanged.
  void GetColor(int32_t Index, TColor& Color, std::string& Name) const;
  // Fills the list with the 38 entries and selects the one of SelColor.
  void LoadColors();
  // The name of the selected entry; empty when nothing is selected.
  std::string GetSelColorID() const { return Text(); }

 protected:
  void Loaded() override;
  void DrawItem(int32_t Index, vrx::TRect Rect, vrx::TOwnerDrawState State) override;
  void Click() override;

 private:
  int32_t colorBarWidth_ = 30;
  TColor selColor_ = clBlack;
  TColor userColor_ = kDefaultUserColor;
};

// Registers TColSel on the palette page "VRX".
void RegisterColourSelector();

}  // namespace vrx::controls

VRX_API_END
