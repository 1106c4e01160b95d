// The colour selector: its table of colours and names, selection by RGB
// value (system colours resolve to the first basic colour alike), the user
// colour entry, the list before and after loading, the drawn colour bar,
// and picks by the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../hostgui/GuiInput.h"
#include "vrx/controls/ColourSelector.h"
#include "vrx/controls/DirectoryTree.h"
#include "vrx/controls/GradientFill.h"

namespace vrx::controls {
namespace {

using namespace testinput;

// A loaded selector, focused on a shown form so that keys reach it.
struct Selector {
  TForm form{nullptr};
  TColSel* cs;
  std::vector<std::string> clicks;
  Selector() {
    form.SetBounds(0, 0, 300, 300);
    cs = new TColSel(&form);
    cs->SetParent(&form);
    cs->SetBounds(10, 10, 200, 24);
    LoadComponent(*cs, [] {});
    form.Show();
    cs->SetFocus();
    Application().ProcessMessages();
    cs->OnClick = [this](TObject*) { clicks.push_back(cs->GetSelColorID()); };
  }
  // Inside the colour bar of the entry shown in the box.
  TColor BarPixel() {
    cs->Repaint();
    return ColorToRGB(cs->Picture().Canvas().Pixels(3 + 3 + 10, 12));
  }
};

TEST(ColourSelector, TableHoldsUserColourBasicAndSystemColoursWithTheirNames) {
  TForm form(nullptr);
  TColSel cs(&form);
  struct Case {
    int32_t index;
    TColor color;
    const char* name;
  } cases[] = {
      {0, 0x98AADD, "user defined"}, {1, 0x000000, "Black"},
      {2, 0x000080, "Maroon"},       {10, 0x0000FF, "Red"},
      {16, 0xFFFFFF, "White"},       {17, 0x80000000, "ScrollBar"},
      {22, 0x80000005, "Window"},    {37, 0x80000014, "BtnHighlight"},
  };
  for (const Case& c : cases) {
    TColor color = 1;
    std::string name;
    cs.GetColor(c.index, color, name);
    EXPECT_EQ(color, c.color) << c.index;
    EXPECT_EQ(name, c.name) << c.index;
  }
  for (int32_t bad : {-1, 38, 1000}) {
    TColor color = 0x424242;
    std::string name = "kept";
    cs.GetColor(bad, color, name);
    EXPECT_EQ(color, 0x424242u);
    EXPECT_EQ(name, "kept");
  }
}

TEST(ColourSelector, SettingAColourSelectsTheFirstEntryOfTheSameRgbValue) {
  struct Case {
    TColor value;
    int32_t entry;
    const char* id;
  } cases[] = {
      {0x0000FF, 10, "Red"},
      {clWindow, 16, "White"},  // white on this theme: the basic colour
                                // wins
      {clBtnFace, 9, "Silver"},
      {0x000000, 1, "Black"},
      {0x123456, 0, "user defined"},
  };
  for (const Case& c : cases) {
    Selector s;
    s.cs->SetSelColor(c.value);
    EXPECT_EQ(s.cs->ItemIndex(), c.entry) << std::hex << c.value;
    EXPECT_EQ(s.cs->GetSelColorID(), c.id);
    EXPECT_EQ(s.cs->SelColor(), c.value);
    EXPECT_EQ(s.cs->UserColor(), c.entry == 0 ? c.value : TColSel::kDefaultUserColor);
  }
}

TEST(ColourSelector, UserColourEntryShowsTheColourSetFromCode) {
  Selector s;
  s.cs->SetSelColor(0x0000FF);
  EXPECT_EQ(s.BarPixel(), 0x0000FFu);
  s.cs->SetSelColor(0x123456);
  EXPECT_EQ(s.BarPixel(), 0x123456u);
  // a second colour without a name while entry 0 is already selected
  s.cs->SetSelColor(0x654321);
  EXPECT_EQ(s.cs->ItemIndex(), 0);
  EXPECT_EQ(s.BarPixel(), 0x654321u);
  TColor c = 0;
  std::string name;
  s.cs->GetColor(0, c, name);
  EXPECT_EQ(c, 0x654321u);
}

TEST(ColourSelector, ListIsEmptyUntilLoadedAndThenSelectsTheStoredColour) {
  TForm form(nullptr);
  TColSel cs(&form);
  EXPECT_EQ(cs.SelColor(), clBlack);
  EXPECT_EQ(cs.ColorBarWidth(), 30);
  EXPECT_EQ(cs.Style(), csOwnerDrawFixed);
  EXPECT_FALSE(cs.Sorted());
  EXPECT_EQ(cs.Items().Count(), 0);
  cs.SetSelColor(0x123456);
  EXPECT_EQ(cs.ItemIndex(), -1);
  EXPECT_EQ(cs.GetSelColorID(), "");
  EXPECT_EQ(cs.UserColor(), 0x123456u);
  cs.LoadColors();
  ASSERT_EQ(cs.Items().Count(), 38);
  EXPECT_EQ(cs.Items().Strings(0), "user defined");
  EXPECT_EQ(cs.Items().Strings(37), "BtnHighlight");
  EXPECT_EQ(cs.ItemIndex(), 0);

  TColSel loaded(&form);
  LoadComponent(loaded, [&] { loaded.SetSelColor(clAqua); });
  EXPECT_EQ(loaded.Items().Count(), 38);
  EXPECT_EQ(loaded.GetSelColorID(), "Aqua");
  // loading again does not add a second copy of the table
  loaded.LoadColors();
  EXPECT_EQ(loaded.Items().Count(), 38);
  EXPECT_EQ(loaded.ItemIndex(), 15);
}

TEST(ColourSelector, BarWidthBelowOneIsIgnoredAndMovesTheName) {
  Selector s;
  s.cs->SetSelColor(clRed);
  for (int32_t w : {0, -5}) {
    s.cs->SetColorBarWidth(w);
    EXPECT_EQ(s.cs->ColorBarWidth(), 30);
  }
  s.cs->SetColorBarWidth(4);
  EXPECT_EQ(s.cs->ColorBarWidth(), 4);
  s.cs->Repaint();
  TCanvas& c = s.cs->Picture().Canvas();
  EXPECT_EQ(ColorToRGB(c.Pixels(3 + 3 + 1, 12)), 0x0000FFu);
  // where the wide bar was, the name's area begins now
  EXPECT_NE(ColorToRGB(c.Pixels(3 + 3 + 20, 12)), 0x0000FFu);
}

TEST(ColourSelector, PickingAnEntrySetsItsColourAndKeepsThePick) {
  Selector s;
  s.cs->SetSelColor(0x123456);  // becomes the user colour
  s.cs->SetSelColor(clRed);
  Key(s.form, VK_HOME);
  EXPECT_EQ(s.cs->ItemIndex(), 0);
  EXPECT_EQ(s.cs->SelColor(), 0x123456u);
  // Window has the RGB value of White; the user's pick stays on Window
  s.cs->SetItemIndex(21);
  Key(s.form, VK_DOWN);
  EXPECT_EQ(s.cs->ItemIndex(), 22);
  EXPECT_EQ(s.cs->SelColor(), clWindow);
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"user defined", "Window"}));
}

// The three controls of the colour, fill and directory units.
TEST(ColourControlsRegistration, RegisterOnTheVRXPage) {
  RegisterColourSelector();
  RegisterGradientFill();
  RegisterDirectoryTree();
  TForm form(nullptr);
  for (const char* name : {"TColSel", "TGradFill", "TDirTree"}) {
    auto cls = FindComponentClass(name);
    ASSERT_TRUE(cls.has_value()) << name;
    auto made = cls->Create(&form);
    ASSERT_NE(made, nullptr);
    bool onPage = false;
    for (const auto& e : RegisteredComponents()) onPage |= e.Class.Name == name && e.Page == "VRX";
    EXPECT_TRUE(onPage) << name;
  }
  EXPECT_NE(dynamic_cast<TColSel*>(FindComponentClass("TColSel")->Create(&form).get()), nullptr);
  EXPECT_NE(dynamic_cast<TGradFill*>(FindComponentClass("TGradFill")->Create(&form).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TDirTree*>(FindComponentClass("TDirTree")->Create(&form).get()), nullptr);
}

}  // namespace
}  // namespace vrx::controls
