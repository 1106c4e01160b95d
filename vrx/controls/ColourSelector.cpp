// The colour selector: the colour table, selection by RGB value and the
// drawing of one entry.
#include "vrx/controls/ColourSelector.h"

namespace vrx::controls {

namespace {

constexpr TColor kBasic[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                               clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                               clBlue,  clFuchsia, clAqua,   clWhite};

// Entries 1..37 of the table.
TColor TableColor(int32_t index) {
  if (index <= 16) return kBasic[index - 1];
  return clSystemColor | static_cast<TColor>(index - 17);
}

}  // namespace

TColSel::TColSel(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetSorted(false);
  SetStyle(csOwnerDrawFixed);
}

void TColSel::GetColor(int32_t Index, TColor& Color, std::string& Name) const {
  if (Index == 0) {
    Color = userColor_;
    Name = "user defined";
  } else if (Index >= 1 && Index <= kLastEntry) {
    Color = TableColor(Index);
    Name = ColorToString(Color);
    if (Name.rfind("cl", 0) == 0) Name.erase(0, 2);
  }
}

void TColSel::SetColorBarWidth(int32_t w) {
  if (w == colorBarWidth_ || w < 1) return;
  colorBarWidth_ = w;
  Refresh();
}

void TColSel::SetSelColor(TColor Value) {
  selColor_ = Value;
  const TColor rgb = ColorToRGB(Value);
  for (int32_t i = 1; i <= kLastEntry; ++i) {
    if (ColorToRGB(TableColor(i)) == rgb) {
      SetItemIndex(i);
      return;
    }
  }
  userColor_ = Value;
  SetItemIndex(0);
  // Entry 0 may already be selected; its bar has a new colour all the same.
  Refresh();
}

void TColSel::LoadColors() {
  int32_t pending = -1;
  const TColor want = ColorToRGB(selColor_);
  TStringList& items = Items();
  items.BeginUpdate();
  items.Clear();
  for (int32_t i = 0; i <= kLastEntry; ++i) {
    TColor c = 0;
    std::string name;
    GetColor(i, c, name);
    if (pending < 0 && ColorToRGB(c) == want) pending = i;
    items.Add(name);
  }
  items.EndUpdate();
  SetItemIndex(pending);
}

void TColSel::Loaded() {
  TCustomComboBox::Loaded();
  LoadColors();
}

void TColSel::DrawItem(int32_t Index, TRect Rect, TOwnerDrawState) {
  TColor color = 0;
  std::string name;
  GetColor(Index, color, name);
  TCanvas& c = Canvas();
  if (colorBarWidth_ > 0) {
    c.Brush().SetStyle(bsSolid);
    const TColor old = c.Brush().Color();
    c.Brush().SetColor(color);
    c.Rectangle(Rect.Left + 3, Rect.Top + 2, Rect.Left + 3 + colorBarWidth_, Rect.Bottom - 2);
    c.Brush().SetColor(old);
  }
  Rect.Left += 3 + colorBarWidth_;
  c.TextRect(Rect, Rect.Left + 3, Rect.Top + (Rect.Bottom - Rect.Top - c.TextHeight(name)) / 2,
             name);
}

void TColSel::Click() {
  // The picked entry's own colour is kept as it is, rather than going
  // through SetSelColor, which would move the selection from a system
  // colour to the basic colour of the same RGB value under the user's hand.
  if (ItemIndex() >= 0) {
    std::string name;
    GetColor(ItemIndex(), selColor_, name);
  }
  TCustomComboBox::Click();
}

void RegisterColourSelector() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TColSel>("TColSel")});
}

}  // namespace vrx::controls
