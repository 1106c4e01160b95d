/*
 * Tests that charts linked with SetUseDataOf draw from one shared item list held by an owner
 * chart. The fixture builds six CountingChart controls on one form. It swaps in a dialog handler
 * that records every request and answers mrOk, so refusals can be checked without a real message
 * box, and TearDown puts the previous handler back. The tests cover linking and unlinking, chains
 * that resolve to the owner, refused misuse, destroying users and owners, and how ShowGraf
 * repaints the members of a group.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChartTestUtil.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/host/Dialogs.h"

namespace vrx::chart {
namespace {

using testing::CountingChart;
using testing::ExpectListConsistent;
using testing::Items;

// Six charts on one form, and every message box they show.
class SharedData : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& c : c_) {
      c = new CountingChart(&form_);
      c->SetParent(&form_);
    }
    // The lambda captures this, so it writes into shown_ for as long as it is installed; old_
    // keeps the handler it replaced.
    old_ = SetDialogHandler([this](const TDialogRequest& r) {
      shown_.push_back(r);
      TDialogAnswer a;
      a.ModalResult = mrOk;
      return a;
    });
  }
  void TearDown() override { SetDialogHandler(old_); }

  CountingChart& C(int i) { return *c_[i]; }
  // The users are collected in index order, so comparing vectors checks their order too, for
  // example that later users move down after one leaves.
  std::vector<TRIdidi*> Users(const TRIdidi& owner) {
    std::vector<TRIdidi*> v;
    for (int32_t i = 0; i < owner.DataUserCount(); ++i) v.push_back(owner.DataUser(i));
    return v;
  }
  // Every chart of the group walks the same records and counts them alike.
  void ExpectSameList(std::initializer_list<int> group) {
    // Every member is compared with the first member of the group. Equal first and last item
    // pointers show that the members walk one list rather than copies.
    for (int i : group) {
      ExpectListConsistent(C(i));
      EXPECT_EQ(C(i).GetFirstItemLL(), C(*group.begin()).GetFirstItemLL()) << "chart " << i;
      EXPECT_EQ(C(i).GetLastItemLL(), C(*group.begin()).GetLastItemLL()) << "chart " << i;
    }
  }

  TForm form_{nullptr};
  // The tests delete c_[0] or c_[2] themselves to exercise destruction, and they do not touch that
  // chart afterwards.
  CountingChart* c_[6];
  std::vector<TDialogRequest> shown_;
  TDialogHandler old_;
};

TEST_F(SharedData, ChangesOnAnyMemberAreSeenByAllWithTheOwnersCounts) {
  C(0).MoveTo(1, 1);
  C(0).DrawTo(2, 2);
  // The user's own items go; its counts are the owner's at once.
  C(1).MarkAt(0, 0, 3);
  C(1).MarkAt(0, 1, 3);
  C(1).MarkAt(0, 2, 3);
  int before = C(1).paints;
  C(1).SetUseDataOf(&C(0));
  EXPECT_GT(C(1).paints, before) << "linking repaints";
  EXPECT_EQ(C(1).GetItemCount(tkMarkAt), 0);
  EXPECT_EQ(C(1).GetItemCount(tkLineto), 1);
  C(2).SetUseDataOf(&C(0));
  ExpectSameList({0, 1, 2});

  // Edits made through any member land in the shared list. The list is MoveTo(1,1), DrawTo,
  // MoveTo(5,6), Text; RemoveFirstItem then leaves three items, with the MoveTo at index 1 and x1
  // 5.
  C(1).MoveTo(5, 6);
  C(2).Text(1, 2, 10, "abc");
  C(0).RemoveFirstItem();
  ExpectSameList({0, 1, 2});
  ASSERT_EQ(Items(C(0)).size(), 3u);
  EXPECT_EQ(C(2).GetItemCount(tkMoveTo), 1);
  EXPECT_EQ(C(2).GetTypeOfLastItem(), tkText);
  EXPECT_EQ(Items(C(0))[1]->x1, 5);

  // A list replaced as a whole is the group's new list.
  C(2).ClearGraf();
  ExpectSameList({0, 1, 2});
  EXPECT_EQ(C(0).GetTypeOfFirstItem(), tkNone);
  C(0).Line(0, 0, 1, 1);
  ExpectSameList({0, 1, 2});
  EXPECT_EQ(C(1).GetItemCount(tkLine), 1);
  // No message box appears in ordinary use.
  EXPECT_TRUE(shown_.empty());
}

TEST_F(SharedData, ChainsResolveToTheOwnerAndUsersMoveBetweenOwners) {
  C(1).SetUseDataOf(&C(0));
  // C(1) is itself a user, so this link resolves to C(0), and C(1) keeps no users of its own.
  C(2).SetUseDataOf(&C(1));
  EXPECT_EQ(C(2).UseDataOf(), &C(0));
  EXPECT_EQ(Users(C(0)), (std::vector<TRIdidi*>{&C(1), &C(2)}));
  EXPECT_EQ(C(1).DataUserCount(), 0);

  // Another user of the same owner, or the owner again: nothing changes.
  C(1).SetUseDataOf(&C(2));
  C(1).SetUseDataOf(&C(0));
  EXPECT_EQ(Users(C(0)), (std::vector<TRIdidi*>{&C(1), &C(2)}));

  // Moving C(1) to another owner takes it out of C(0)'s users and gives it C(5)'s list, which
  // holds one mark.
  C(5).MarkAt(1, 1, 0);
  C(1).SetUseDataOf(&C(5));
  EXPECT_EQ(C(1).UseDataOf(), &C(5));
  EXPECT_EQ(Users(C(0)), (std::vector<TRIdidi*>{&C(2)}));
  EXPECT_EQ(Users(C(5)), (std::vector<TRIdidi*>{&C(1)}));
  EXPECT_EQ(C(1).GetTypeOfFirstItem(), tkMarkAt);
  ExpectSameList({1, 5});
  EXPECT_TRUE(shown_.empty());
}

TEST_F(SharedData, MisuseIsRefusedWithAnInformationMessageAndNothingChanges) {
  C(0).MoveTo(1, 1);
  // Four users now fill C(0)'s group. A fifth is refused whether it asks for C(0) directly or goes
  // through user C(3), because a user resolves to its owner.
  for (int i = 1; i <= 4; ++i) C(i).SetUseDataOf(&C(0));
  ASSERT_TRUE(shown_.empty());
  const std::vector<TRIdidi*> users = Users(C(0));

  struct Case {
    int chart;
    int other;  // -1: null
    const char* message;
  } cases[] = {
      {5, 5, "RIdidi: Cannot share data with myself"},
      {0, 5, "RIdidi: Cannot use foreign data. Other RIdidis are using my own data."},
      {5, 0, "RIdidi: Max. number of data shares exceeded"},
      {5, 3, "RIdidi: Max. number of data shares exceeded"},  // through a user
      {2, 2, "RIdidi: Cannot share data with myself"},
  };
  for (const Case& k : cases) {
    shown_.clear();
    // A value of -1 would pass nullptr; no case here uses it.
    C(k.chart).SetUseDataOf(k.other < 0 ? nullptr : &C(k.other));
    ASSERT_EQ(shown_.size(), 1u) << k.message;
    EXPECT_EQ(shown_[0].kind, TDialogRequest::Message);
    EXPECT_EQ(shown_[0].Text, k.message);
    EXPECT_EQ(shown_[0].DlgType, mtInformation);
    EXPECT_EQ(shown_[0].Buttons, TMsgDlgButtons{mbOK});
    // After each refusal the group, its owner and the refused chart are unchanged.
    EXPECT_EQ(Users(C(0)), users);
    EXPECT_EQ(C(5).UseDataOf(), nullptr);
    EXPECT_EQ(C(0).UseDataOf(), nullptr);
    EXPECT_EQ(C(2).UseDataOf(), &C(0));
  }
  EXPECT_EQ(C(5).GetTypeOfFirstItem(), tkNone) << "the refused chart kept its own list";

  // An owner asked to use its own list again is not refused.
  shown_.clear();
  // The owner already uses its own list, so this call is neither refused nor does it change the
  // users.
  C(0).SetUseDataOf(nullptr);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(Users(C(0)), users);
}

TEST_F(SharedData, AUserSetBackToNullGetsAnEmptyListAndTheOwnerKeepsItsOwn) {
  C(0).MoveTo(1, 1);
  C(0).DrawTo(2, 3);
  for (int i = 1; i <= 3; ++i) C(i).SetUseDataOf(&C(0));
  int before = C(2).paints;
  // Unlinking repaints the chart and leaves it an empty list of its own.
  C(2).SetUseDataOf(nullptr);
  EXPECT_GT(C(2).paints, before);
  EXPECT_EQ(C(2).UseDataOf(), nullptr);
  EXPECT_EQ(Users(C(0)), (std::vector<TRIdidi*>{&C(1), &C(3)})) << "later users move down";
  EXPECT_EQ(C(2).GetTypeOfFirstItem(), tkNone);
  ExpectListConsistent(C(2));
  EXPECT_EQ(C(0).GetItemCount(tkLineto), 1);
  ExpectSameList({0, 1, 3});

  // The two lists are independent from now on.
  C(2).MarkAt(0, 0, 1);
  C(0).RemoveLastItem();
  EXPECT_EQ(C(2).GetItemCount(tkMarkAt), 1);
  EXPECT_EQ(C(2).GetItemCount(tkLineto), 0);
  EXPECT_EQ(C(1).GetItemCount(tkMarkAt), 0);
  EXPECT_EQ(C(3).GetItemCount(tkLineto), 0);
}

TEST_F(SharedData, DestroyingAUserLeavesItsOwnersGroup) {
  for (int i = 1; i <= 4; ++i) C(i).SetUseDataOf(&C(0));
  // Deleting a user frees its place in the owner's group, so C(5) can join and the count is four
  // again.
  delete c_[2];
  EXPECT_EQ(Users(C(0)), (std::vector<TRIdidi*>{&C(1), &C(3), &C(4)}));
  C(5).SetUseDataOf(&C(0));  // the freed place can be taken
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(C(0).DataUserCount(), 4);
  C(0).MoveTo(1, 2);
  ExpectSameList({0, 1, 3, 4, 5});
}

TEST_F(SharedData, DestroyingAnOwnerHandsTheListToItsFirstUser) {
  C(0).MoveTo(1, 1);
  C(0).Rectangle(0, 0, 2, 2);
  for (int i = 1; i <= 3; ++i) C(i).SetUseDataOf(&C(0));
  // The first user, C(1), becomes the owner. C(2) and C(3) now point at C(1), and the rectangle
  // survives.
  delete c_[0];
  EXPECT_EQ(C(1).UseDataOf(), nullptr);
  EXPECT_EQ(C(2).UseDataOf(), &C(1));
  EXPECT_EQ(C(3).UseDataOf(), &C(1));
  EXPECT_EQ(Users(C(1)), (std::vector<TRIdidi*>{&C(2), &C(3)}));
  EXPECT_EQ(C(3).GetItemCount(tkRect), 1);
  ExpectSameList({1, 2, 3});
  // The new group works as any other.
  C(3).DrawTo(4, 4);
  // Unlinking from the new owner works as it does in any other group.
  C(2).SetUseDataOf(nullptr);
  ExpectSameList({1, 3});
  EXPECT_EQ(C(1).GetItemCount(tkLineto), 1);
  EXPECT_EQ(C(2).GetTypeOfFirstItem(), tkNone);
}

TEST_F(SharedData, ShowGrafRepaintsTheOtherMembersWhichDrawTheItemsInTheirOwnRanges) {
  C(1).SetUseDataOf(&C(0));
  C(2).SetUseDataOf(&C(0));
  // Only C(1) gets a different range, so the same real point falls on different pixels.
  C(1).SetRange(0, 0, 20, 20);
  C(0).SetDataColor(clRed);
  C(0).MarkAt(5, 5, 9);  // a filled 7 x 7 square
  int p0 = C(0).paints, p1 = C(1).paints, p2 = C(2).paints, p3 = C(3).paints;
  // The member that called ShowGraf is not repainted, because it drew its data area itself. The
  // other members each get one paint, and the unlinked C(3) gets none.
  C(2).ShowGraf();
  EXPECT_EQ(C(0).paints, p0 + 1);
  EXPECT_EQ(C(1).paints, p1 + 1);
  EXPECT_EQ(C(2).paints, p2) << "it has drawn its data area itself";
  EXPECT_EQ(C(3).paints, p3);
  // Each member draws the red mark at real (5, 5) in its own mapping.
  for (int i : {0, 1, 2}) {
    int32_t x, y;
    C(i).R2M(5, 5, x, y);
    EXPECT_EQ(C(i).Canvas().Pixels(x, y), clRed) << "chart " << i;
  }
  int32_t x0, y0, x1, y1;
  C(0).R2M(5, 5, x0, y0);
  C(1).R2M(5, 5, x1, y1);
  EXPECT_NE(x0, x1);

  // An owner's ShowGraf repaints its users.
  p1 = C(1).paints;
  // ShowGraf called on the owner reaches its users in the same way.
  C(0).ShowGraf();
  EXPECT_EQ(C(1).paints, p1 + 1);
}

}  // namespace
}  // namespace vrx::chart
