#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiInput.h"
#include "vrx/host/Outline.h"

namespace vrx {
namespace {

using namespace testinput;

TEST(Outline, ItemsAreNumberedInTreeOrderAndKnowTheirPaths) {
  TOutline o(nullptr);
  int32_t c = o.Add(0, "c:");
  int32_t win = o.AddChild(c, "windows");
  int32_t sys = o.AddChild(win, "system");
  int32_t users = o.AddChild(c, "users");
  EXPECT_EQ((std::vector<int32_t>{c, win, sys, users}), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(o.Insert(users, "temp"), 4);  // before users, which moves on
  EXPECT_EQ(o.Add(0, "d:"), 6);
  EXPECT_EQ(o.Add(sys, "drivers"), 4);  // after its last sibling
  ASSERT_EQ(o.ItemCount(), 7);
  std::vector<std::string> order;
  for (int32_t i = 1; i <= o.ItemCount(); ++i) order.push_back(o.Items(i).Text());
  EXPECT_EQ(order, (std::vector<std::string>{"c:", "windows", "system", "drivers", "temp", "users",
                                             "d:"}));
  TOutlineNode& drivers = o.Items(4);
  EXPECT_EQ(drivers.FullPath(), "c:\\windows\\drivers");
  EXPECT_EQ(drivers.Level(), 3);
  EXPECT_EQ(drivers.Parent(), &o.Items(2));
  EXPECT_EQ(o.Items(1).Parent(), nullptr);
  EXPECT_EQ(o.Items(1).FullPath(), "c:");
  o.SetItemSeparator("/");
  EXPECT_EQ(drivers.FullPath(), "c:/windows/drivers");
  EXPECT_EQ(o.Items(1).GetFirstChild(), 2);
  EXPECT_EQ(o.Items(1).GetLastChild(), 6);
  EXPECT_EQ(o.Items(1).GetNextChild(2), 5);
  EXPECT_EQ(o.Items(1).GetPrevChild(2), 0);
  EXPECT_EQ(o.GetTextItem("users"), 6);
  EXPECT_EQ(o.GetTextItem("none"), 0);
  int marker = 0;
  int32_t e = o.AddChildObject(7, "data", &marker);
  EXPECT_EQ(o.Items(e).Data(), &marker);

  o.Delete(2);  // windows with its children
  EXPECT_EQ(o.ItemCount(), 5);
  EXPECT_EQ(o.Items(2).Text(), "temp");
  for (int32_t bad : {0, -1, 6}) EXPECT_THROW(o.Items(bad), EOutlineError);
  EXPECT_THROW(o.Add(42, "x"), EOutlineError);
  EXPECT_THROW(o.AddChild(-2, "x"), EOutlineError);
  EXPECT_THROW(o.Delete(9), EOutlineError);
  o.Clear();
  EXPECT_EQ(o.ItemCount(), 0);
  EXPECT_EQ(o.SelectedItem(), 0);
}

// Children appear the first time an item is expanded, as a directory tree
// reads a folder only when it is opened.
class LazyTree : public TOutline {
 public:
  using TOutline::TOutline;
  std::vector<std::string> expanded;
  int loaded = 0;

 protected:
  void Expand(int32_t Index) override {
    TOutlineNode& n = Items(Index);
    expanded.push_back(n.Text());
    if (n.Data() != &loaded && n.Level() < 3) {
      for (int k = 1; k <= 2; ++k) AddChild(Index, n.Text() + "." + std::to_string(k));
      n.SetData(&loaded);
    }
    TOutline::Expand(Index);
  }
};

TEST(Outline, ExpandCanAddChildrenLazilyFromKeysMouseAndCode) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 300);
  auto* t = new LazyTree(&form);
  t->SetParent(&form);
  t->SetBounds(10, 10, 200, 250);
  t->Add(0, "r");
  t->Add(0, "s");
  std::vector<int32_t> events;
  t->OnExpand = [&](TObject*, int32_t i) { events.push_back(i); };
  form.Show();
  t->SetFocus();
  t->SetSelectedItem(1);
  Application().ProcessMessages();
  EXPECT_EQ(t->RowCount(), 2);

  Type(form, "+");
  EXPECT_EQ(t->ItemCount(), 4);
  EXPECT_TRUE(t->Items(1).Expanded());
  EXPECT_EQ(t->RowCount(), 4);  // r, r.1, r.2, s
  EXPECT_EQ(events, (std::vector<int32_t>{1}));
  Type(form, "-");
  EXPECT_EQ(t->RowCount(), 2);
  Type(form, "+");  // the second time nothing is added
  EXPECT_EQ(t->ItemCount(), 4);

  // a double click on an item without children still asks Expand
  TRect row1 = t->CellRect(0, 1);
  DoubleClick(form, 10 + row1.Left + 60, 10 + row1.Top + 5);
  EXPECT_EQ(t->SelectedItem(), 2);
  EXPECT_EQ(t->Items(2).FullPath(), "r\\r.1");
  EXPECT_EQ(t->ItemCount(), 6);
  EXPECT_EQ(t->Items(3).FullPath(), "r\\r.1\\r.1.1");
  EXPECT_EQ(t->RowCount(), 6);

  // collapsing above the selection moves it to the collapsed item
  t->SetSelectedItem(3);
  t->Items(1).Collapse();
  EXPECT_EQ(t->SelectedItem(), 1);
  EXPECT_EQ(t->RowCount(), 2);

  // FullExpand opens the items that have children and leaves the others shut
  t->FullCollapse();
  t->expanded.clear();
  t->FullExpand();
  EXPECT_EQ(t->expanded, (std::vector<std::string>{"r", "r.1"}));
  EXPECT_FALSE(t->Items(t->GetTextItem("r.2")).Expanded());
  EXPECT_EQ(t->RowCount(), 6);
}

TEST(Outline, ClicksSelectAndTogglePlusMinusAndArrowsWalkTheTree) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 300);
  auto* o = new TOutline(&form);
  o->SetParent(&form);
  o->SetBounds(10, 10, 200, 150);
  o->SetOutlineStyle(osPlusMinusText);
  int32_t a = o->Add(0, "A");
  o->AddChild(a, "A1");
  o->AddChild(a, "A2");
  o->Add(0, "B");
  int clicks = 0;
  o->OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  Application().ProcessMessages();
  // the plus box of A: 11 x 11 at (4, 5) inside the 2-pixel border
  TCanvas& pic = o->Picture().Canvas();
  EXPECT_EQ(pic.Pixels(5, 6), clGray);
  EXPECT_EQ(pic.Pixels(9, 8), clBlack) << "the vertical stroke of the plus";

  TRect rowB = o->CellRect(0, 1);
  Click(form, 10 + 40, 10 + rowB.Top + 8);
  EXPECT_EQ(o->SelectedItem(), 4);
  EXPECT_EQ(clicks, 1);
  Click(form, 10 + 9, 10 + 10);  // the plus box of A
  EXPECT_TRUE(o->Items(1).Expanded());
  EXPECT_EQ(o->RowCount(), 4);
  Application().ProcessMessages();
  EXPECT_EQ(o->Picture().Canvas().Pixels(9, 8), clWhite) << "a minus now";

  Click(form, 10 + 40, 10 + 10);  // the text of A
  EXPECT_EQ(o->SelectedItem(), 1);
  Key(form, VK_RIGHT);  // open already: to the first child
  EXPECT_EQ(o->SelectedItem(), 2);
  Key(form, VK_DOWN);
  EXPECT_EQ(o->SelectedItem(), 3);
  Key(form, VK_LEFT);  // a leaf: to the parent
  EXPECT_EQ(o->SelectedItem(), 1);
  Key(form, VK_LEFT);  // open: collapse
  EXPECT_FALSE(o->Items(1).Expanded());
  Key(form, VK_DOWN);
  EXPECT_EQ(o->SelectedItem(), 4) << "the hidden children are skipped";
  Key(form, VK_UP);
  Key(form, VK_RETURN, {}, '\r');  // Enter toggles
  EXPECT_TRUE(o->Items(1).Expanded());
  EXPECT_EQ(o->GetItem(30, o->CellRect(0, 2).Top + 3), 3);
  EXPECT_EQ(o->GetItem(30, 140), 0);
}

TEST(Outline, UpdateBracketDefersLayoutAndPicturesCanBeReplaced) {
  TOutline o(nullptr);
  o.BeginUpdate();
  for (int i = 0; i < 50; ++i) o.Add(0, "item " + std::to_string(i));
  EXPECT_EQ(o.RowCount(), 1) << "rows follow only at EndUpdate";
  o.EndUpdate();
  EXPECT_EQ(o.RowCount(), 50);
  o.EndUpdate();  // unbalanced: ignored
  TBitmap leaf(4, 4);
  o.SetPictureLeaf(o.PictureClosed());
  EXPECT_EQ(o.PictureLeaf().Width(), o.PictureClosed().Width());
  o.SetPictureOpen(leaf);
  EXPECT_EQ(o.PictureOpen().Width(), 4);
}

}  // namespace
}  // namespace vrx
