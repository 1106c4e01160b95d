/*
 * Tests of the chart's item list. Each add call appends a record that carries the chart's current
 * attributes, and the list ends in a sentinel record of kind tkNone. Counts per kind are kept next
 * to the links. The tests reach records through Items, GetFirstItemLL and Next, and they check the
 * list after changes with ExpectListConsistent. Some tests read records as raw bytes through Bytes
 * to check the layout and the zeroed padding. detail::FailChunkAllocations(1) makes new chunk
 * allocations fail, and each test that sets it resets it with 0 before it adds more items.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "ChartTestUtil.h"
#include "vrx/chart/ItemList_internal.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;
using testing::ExpectListConsistent;
using testing::Items;

// Views a record as raw bytes so tests can check fields and padding at fixed offsets.
const unsigned char* Bytes(const TDrawCan* p) {
  return reinterpret_cast<const unsigned char*>(p);
}

// Expects a text item's length byte at offset 41, its characters from 42, zeros up to 57, and its
// signed size as a 32-bit value at 60; the raw size and TextSize must agree.
TEST(ItemRecord, TextAndSizeSitAtTheirFileOffsetsAndUnusedBytesAreZero) {
  ChartOnForm f;
  f.chart->Text(1, 2, -12, "abc");
  f.chart->Line(1, 2, 3, 4);
  auto items = Items(*f.chart);
  const unsigned char* t = Bytes(items[0]);
  EXPECT_EQ(t[41], 3);
  EXPECT_EQ(std::memcmp(t + 42, "abc", 3), 0);
  // "abc" fills only three text bytes, so every later byte up to 57 must stay zero.
  for (int i = 45; i < 57; ++i) EXPECT_EQ(t[i], 0) << i;
  int32_t size;
  std::memcpy(&size, t + 60, 4);
  EXPECT_EQ(size, -12);
  EXPECT_EQ(items[0]->TextSize(), -12);

  // A line leaves the padding and every field of other kinds zero.
  const unsigned char* l = Bytes(items[1]);
  // Offsets 41, 42 and 47 lie in the text length and text bytes checked above; a line must leave
  // them zero, and its kind byte sits at offset 40.
  for (int i : {29, 30, 31, 38, 39, 41, 42, 47}) EXPECT_EQ(l[i], 0) << i;
  for (int i = 64; i < 80; ++i) EXPECT_EQ(l[i], 0) << i;
  EXPECT_EQ(l[40], tkLine);
}

// An empty chart still holds one record, the tkNone sentinel, so GetFirstItemLL is non-null while
// GetLastItemLL is null; the sentinel counts as one tkNone item but not under tkEverything.
TEST(ItemList, EmptyChartHasOnlyTheSentinel) {
  ChartOnForm f;
  TDrawCan* first = f.chart->GetFirstItemLL();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ElemType, tkNone);
  EXPECT_EQ(first->Next(), nullptr);
  EXPECT_EQ(f.chart->GetLastItemLL(), nullptr);
  EXPECT_EQ(f.chart->GetTypeOfFirstItem(), tkNone);
  EXPECT_EQ(f.chart->GetTypeOfLastItem(), tkNone);
  EXPECT_EQ(f.chart->GetItemCount(tkNone), 1);
  EXPECT_EQ(f.chart->GetItemCount(tkEverything), 0);
  // 128 + tkNone still counts the sentinel, while 200 counts nothing.
  EXPECT_EQ(f.chart->GetItemCount(static_cast<ItemType>(128 + tkNone)), 1);  // modulo 128
  EXPECT_EQ(f.chart->GetItemCount(static_cast<ItemType>(200)), 0);
}

// Sets every attribute before adding, so each item must carry the same colour, pen style, tag and
// class, plus its own kind-specific fields.
TEST(ItemList, AddOperationsStoreTheirFieldsAndTheCurrentAttributes) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetDataColor(clRed);
  c.SetPenStyle(psDot);
  c.SetLineWidth(3);
  c.SetFillColor(clYellow);
  c.SetClassDefault(7);
  c.SetDataTag(-42);
  c.SetTransparentFill(true);

  c.MoveTo(1, 2);
  c.DrawTo(3, 4);
  c.MoveToRelPix(-5, 6);
  c.DrawToRelPix(7, -8);
  c.MarkAt(9, 10, 65);
  c.Line(1, 2, 3, 4);
  c.Rectangle(5, 6, 7, 8);
  c.Ellipse(1, 1, 2, 3);
  c.RectFrame(0, 0, 1, 1, rbEngraved, clGray, clWhite);
  c.Bar3D(0, 0, 2, 5, 12, 45);
  c.Text(4, 5, 14, "12345678901234567890");

  auto it = Items(c);
  ASSERT_EQ(it.size(), 11u);
  const ItemType kinds[] = {tkMoveTo, tkLineto,  tkMoveRelPix, tkLineRelPix, tkMarkAt, tkLine,
                            tkRect,   tkEllipse, tkRectFrame,  tk3DBar,      tkText};
  for (size_t i = 0; i < it.size(); ++i) {
    EXPECT_EQ(it[i]->ElemType, kinds[i]) << i;
    EXPECT_EQ(it[i]->Color, clRed);
    EXPECT_EQ(it[i]->PenStyle, psDot);
    EXPECT_EQ(it[i]->Tag, -42);
    EXPECT_EQ(it[i]->ClassNum, 7);
    EXPECT_EQ(it[i]->LineWidth, kinds[i] == tkRectFrame ? 1 : 3) << "frames always use width 1";
  }
  EXPECT_EQ(it[2]->x1, -5);
  EXPECT_EQ(it[2]->y1, 6);
  EXPECT_EQ(it[3]->x1, 7);
  EXPECT_EQ(it[4]->MarkType, 65);
  EXPECT_EQ(it[5]->x2, 3);
  EXPECT_EQ(it[5]->y2, 4);
  EXPECT_EQ(it[6]->FillColor, clYellow);
  // SetTransparentFill(true) is stored as Transp 1 on the filled shapes.
  EXPECT_EQ(it[6]->Transp, 1);
  EXPECT_EQ(it[7]->x2, 2);
  EXPECT_EQ(it[7]->y2, 3);
  EXPECT_EQ(it[7]->Transp, 1);
  EXPECT_EQ(it[8]->FrameType, rbEngraved);
  EXPECT_EQ(it[8]->ShadowCol, clGray);
  EXPECT_EQ(it[8]->HiliteCol, clWhite);
  EXPECT_EQ(it[9]->Depth, 12);
  EXPECT_EQ(it[9]->Angle, 45);
  // The 20-character string keeps only its first 15 characters.
  EXPECT_EQ(it[10]->Text(), "123456789012345");
  EXPECT_EQ(it[10]->TextSize(), 14);
  EXPECT_EQ(c.GetTypeOfFirstItem(), tkMoveTo);
  EXPECT_EQ(c.GetTypeOfLastItem(), tkText);
  ExpectListConsistent(c);
}

TEST(ItemList, Bar3DClampsTheAngle) {
  ChartOnForm f;
  // Angles below 0 become 0 and angles above 180 become 180; values in between stay.
  for (auto [in, out] : {std::pair{-10, 0}, {0, 0}, {90, 90}, {180, 180}, {200, 180}}) {
    f.chart->Bar3D(0, 0, 1, 1, 5, in);
    EXPECT_EQ(f.chart->GetLastItemLL()->Angle, out) << in;
  }
}

// Other calls use 255 as the any-class selector, as NewColorOfClassItems and the searches below
// show, and SetClassDefault ignores it, so 254 stays.
TEST(ItemList, ClassDefaultIgnores255) {
  ChartOnForm f;
  f.chart->SetClassDefault(254);
  f.chart->SetClassDefault(255);
  EXPECT_EQ(f.chart->ClassDefault(), 254);
}

// GetItemParams copies the whole record, links included, as the memcmp shows; SetItemParams
// changes the kind of a live item and updates the per-kind counts.
TEST(ItemList, SetItemParamsMovesOneCountAndKeepsTheLinks) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.MoveTo(0, 0);
  c.DrawTo(1, 1);
  c.DrawTo(2, 2);
  TDrawCan* mid = Items(c)[1];
  TDrawCan params;
  c.GetItemParams(mid, params);
  EXPECT_EQ(std::memcmp(&params, mid, sizeof params), 0);

  // For each refused kind the whole record stays as it was, so the x1 in the same params is not
  // written either.
  for (uint8_t refused :
       {uint8_t(tkNone), uint8_t(tkEverything), uint8_t(tkNotMoveTo), uint8_t(14), uint8_t(200)}) {
    TDrawCan p = params;
    p.ElemType = static_cast<ItemType>(refused);
    p.x1 = 99;
    c.SetItemParams(mid, p);
    EXPECT_EQ(mid->ElemType, tkLineto) << int(refused);
    EXPECT_EQ(mid->x1, 1);
  }

  TDrawCan p = params;
  p.ElemType = tkMarkAt;
  p.x1 = 5;
  p.NextRef = p.PrevRef = 0;  // links in params are ignored
  c.SetItemParams(mid, p);
  EXPECT_EQ(mid->ElemType, tkMarkAt);
  EXPECT_EQ(mid->x1, 5);
  // Two DrawTo lines minus the re-kinded one leave one tkLineto, and the new mark counts once.
  EXPECT_EQ(c.GetItemCount(tkLineto), 1);
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 1);
  ExpectListConsistent(c);

  // The sentinel cannot be turned into an item: the list would lose its end.
  TDrawCan* sentinel = c.GetLastItemLL()->Next();
  // The call is ignored even though tkMarkAt is a valid kind.
  c.SetItemParams(sentinel, p);
  EXPECT_EQ(sentinel->ElemType, tkNone);
  ExpectListConsistent(c);
}

// Random adds, removals, re-kinds and class removals; after every step the
// links and counts must agree with a walk of the list.
TEST(ItemList, CountsStayRightThroughEveryChange) {
  // A fixed seed keeps the sequence of operations the same on every run.
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  std::mt19937 rng(1234);
  // Returns a value in 0..n-1.
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  for (int step = 0; step < 3000; ++step) {
    // Classes stay in 0..3 so that RemoveItemsByClass below often finds matches.
    c.SetClassDefault(static_cast<uint8_t>(pick(4)));
    auto items = Items(c);
    switch (pick(10)) {
      case 0:
        c.MoveTo(pick(100), pick(100));
        break;
      case 1:
        c.MarkAt(pick(100), pick(100), 3);
        break;
      case 2:
        c.Rectangle(0, 0, 1, 1);
        break;
      case 3:
        c.Text(0, 0, 10, "t");
        break;
      case 4:
        if (!items.empty()) c.RemoveItem(items[pick(static_cast<int>(items.size()))]);
        break;
      case 5:
        // Both removals also run on an empty list, which must do nothing.
        pick(2) ? c.RemoveFirstItem() : c.RemoveLastItem();
        break;
      case 6:
        if (!items.empty()) {
          TDrawCan p;
          TDrawCan* it = items[pick(static_cast<int>(items.size()))];
          c.GetItemParams(it, p);
          // Kinds 0..15 include values such as 14 that SetItemParams refuses, so both the accepted
          // and the refused path run.
          p.ElemType = static_cast<ItemType>(pick(16));
          c.SetItemParams(it, p);
        }
        break;
      case 7:
        // Class removal runs on only one in eight of these steps.
        if (pick(8) == 0) c.RemoveItemsByClass(static_cast<uint8_t>(pick(4)));
        break;
      default:
        c.DrawTo(pick(100), pick(100));
        break;
    }
    // The full walk runs every 50th step and at each of the last 49 steps.
    if (step % 50 == 0 || step > 2950) ExpectListConsistent(c);
    // Stops at the first failure so that one broken state does not produce thousands of messages.
    if (::testing::Test::HasFailure()) return;
  }
}

// RemoveItem must do nothing for a stack record, null, the sentinel, another chart's record, or a
// record that was already removed.
TEST(ItemList, RemovalFindsTheRecordAndIgnoresOthers) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.MarkAt(1, 1, 0);
  c.MarkAt(2, 2, 0);
  c.MarkAt(3, 3, 0);
  TDrawCan stranger{};
  stranger.ElemType = tkMarkAt;
  c.RemoveItem(&stranger);
  c.RemoveItem(nullptr);
  c.RemoveItem(c.GetLastItemLL()->Next());  // the sentinel stays
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 3);

  ChartOnForm other;
  other.chart->MarkAt(9, 9, 0);
  c.RemoveItem(other.chart->GetFirstItemLL());  // belongs to another list
  EXPECT_EQ(other.chart->GetItemCount(tkMarkAt), 1);
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 3);

  TDrawCan* head = c.GetFirstItemLL();
  c.RemoveItem(head);
  c.RemoveItem(head);  // already gone: ignored
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 2);
  // With the head gone, the second mark leads the list.
  EXPECT_EQ(c.GetFirstItemLL()->x1, 2);
  c.RemoveLastItem();
  EXPECT_EQ(c.GetLastItemLL()->x1, 2);
  c.RemoveFirstItem();
  EXPECT_EQ(c.GetLastItemLL(), nullptr);
  c.RemoveFirstItem();  // empty: nothing happens
  c.RemoveLastItem();
  ExpectListConsistent(c);
}

// The ten lines get classes 0,1,2,0,1,2,0,1,2,0: three of class 1 and four of class 0;
// RemoveItemsByClass returns how many it removed.
TEST(ItemList, RemoveItemsByClassRemovesOnlyThatClass) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  for (int i = 0; i < 10; ++i) {
    c.SetClassDefault(static_cast<uint8_t>(i % 3));
    c.DrawTo(i, i);
  }
  EXPECT_EQ(c.RemoveItemsByClass(1), 3);
  EXPECT_EQ(c.RemoveItemsByClass(1), 0);
  for (TDrawCan* p : Items(c)) EXPECT_NE(p->ClassNum, 1);
  EXPECT_EQ(c.GetItemCount(tkLineto), 7);
  EXPECT_EQ(c.RemoveItemsByClass(0), 4);  // includes the head
  // With classes 0 and 1 gone, only x = 2, 5 and 8 remain, so 2 leads.
  EXPECT_EQ(c.GetFirstItemLL()->x1, 2);
  ExpectListConsistent(c);
}

TEST(ItemList, ClearGrafEmptiesTheListAndRecordsAreReusable) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  for (int i = 0; i < 1000; ++i) c.DrawTo(i, i);
  c.ClearGraf();
  EXPECT_EQ(c.GetLastItemLL(), nullptr);
  ExpectListConsistent(c);
  for (int i = 0; i < 300; ++i) c.MarkAt(i, -i, 1);
  // The list shrinks by one each pass, so index i/2 always hits the next even-numbered mark: 0, 2,
  // 4 and so on, 150 removals that leave the 150 odd ones.
  for (int i = 0; i < 300; i += 2) c.RemoveItem(Items(c)[static_cast<size_t>(i / 2)]);
  for (int i = 0; i < 200; ++i) c.Line(i, 0, 0, i);  // reuses the freed records
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 150);
  EXPECT_EQ(c.GetItemCount(tkLine), 200);
  ExpectListConsistent(c);
}

// While chunk allocation fails, DrawTo keeps succeeding until it needs a new chunk and then throws
// EOutOfMemory; the items added before it must stay linked and counted.
TEST(ItemList, AllocationFailureLeavesTheListTerminated) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  detail::FailChunkAllocations(1);
  int added = 0;
  bool threw = false;
  // The cap ends the loop if the failure is never reached.
  while (added < 1000000) {
    try {
      c.DrawTo(added, 0);
    } catch (const EOutOfMemory&) {
      threw = true;
      break;
    }
    ++added;
  }
  detail::FailChunkAllocations(0);
  ASSERT_TRUE(threw);
  EXPECT_EQ(c.GetItemCount(tkLineto), added);
  // The last item is the one added just before the throw.
  EXPECT_EQ(c.GetLastItemLL()->x1, added - 1);
  ExpectListConsistent(c);
  c.DrawTo(-1, -1);  // memory is back
  EXPECT_EQ(c.GetLastItemLL()->x1, -1);

  // Clearing a list of its own needs no memory: it keeps its chunks.
  detail::FailChunkAllocations(1);
  // ClearGraf runs while allocation still fails, and the list must still come out empty and
  // consistent.
  c.ClearGraf();
  detail::FailChunkAllocations(0);
  EXPECT_EQ(c.GetItemCount(tkLineto), 0);
  ExpectListConsistent(c);
}

// Large lists fill several full-size chunks, mapped with their pages; the
// items must come out exactly as written, also across a failed allocation.
TEST(ItemList, LargeListsKeepEveryItemThroughFullSizeChunks) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  // The first round turns failure on at the midpoint, so it stops at the next new chunk after item
  // 350000.
  constexpr int kItems = 700000;  // reaches several full-size chunks
  for (int round = 0; round < 2; ++round) {
    int added = 0;
    for (; added < kItems; ++added) {
      if (added == kItems / 2) detail::FailChunkAllocations(1);
      try {
        c.DrawTo(added, -added);
      } catch (const EOutOfMemory&) {
        break;
      }
    }
    detail::FailChunkAllocations(0);
    // Failure blocks only new chunks, so the current chunk still takes the items after the
    // midpoint.
    ASSERT_GT(added, kItems / 2);
    // The second round refills the chunks the cleared list kept: it needs
    // no new memory, so nothing can fail.
    if (round == 0) {
      ASSERT_LT(added, kItems) << "the allocation failure was not reached";
    }
    if (round == 1) {
      ASSERT_EQ(added, kItems);
    }
    // With memory back, the rest is added so that both rounds check the same 700000 items.
    for (; added < kItems; ++added) c.DrawTo(added, -added);
    int i = 0;
    // Walks to the sentinel; item i must still be a line at (i, -i).
    for (const TDrawCan* p = c.GetFirstItemLL(); p->ElemType != tkNone; p = p->Next(), ++i) {
      if (p->x1 != i || p->y1 != -i || p->ElemType != tkLineto) {
        ADD_FAILURE() << "item " << i << " changed";
        break;
      }
    }
    EXPECT_EQ(i, kItems);
    EXPECT_EQ(c.GetItemCount(tkLineto), kItems);
    c.ClearGraf();
    ExpectListConsistent(c);
  }
}

// The memory of a destroyed chart is handed to the next one. Fill it with
// items that set every field, then check that point items of a new chart,
// added one by one and as whole series, leave every field they do not use
// zero and keep their links.
TEST(ItemList, NewChartOnMemoryOfADestroyedOneStartsFromZeroedRecords) {
  constexpr int kItems = 400000;  // well into full-size chunks
  {
    ChartOnForm f;
    TRIdidi& c = *f.chart;
    // Non-zero colours, frames and full-length texts write bytes all over each record.
    c.SetDataColor(static_cast<TColor>(0x5a5a5a));
    c.SetFillColor(static_cast<TColor>(0xa5a5a5));
    for (int i = 0; i < kItems; ++i) {
      c.RectFrame(i, i, -i, -i, rbRaised, static_cast<TColor>(0x121212),
                  static_cast<TColor>(0x343434));
      c.Text(i, i, -7, "abcdefghijklmno");
    }
  }
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  std::vector<double> xs(kItems), ys(kItems);
  for (int i = 0; i < kItems; ++i) {
    c.DrawTo(i, -i);
    xs[i] = -i;
    ys[i] = i;
  }
  // AddSeries with smLinesAndMarks adds a line and a mark per point, so the list ends with kItems
  // DrawTo items plus 2 * kItems series items.
  c.AddSeries(xs, ys, smLinesAndMarks, 3);
  int i = 0;
  for (const TDrawCan* p = c.GetFirstItemLL(); p->ElemType != tkNone; p = p->Next(), ++i) {
    const unsigned char* b = Bytes(p);
    // Padding offsets and bytes 42..79 must be zero; offset 41 holds the series mark type 3 on
    // tkMarkAt items and 0 on the lines.
    bool clean = b[29] == 0 && b[30] == 0 && b[31] == 0 && b[38] == 0 && b[39] == 0;
    for (int k = 42; k < 80; ++k) clean = clean && b[k] == 0;
    clean = clean && b[41] == (p->ElemType == tkMarkAt ? 3 : 0);
    if (!clean) {
      ADD_FAILURE() << "item " << i << " keeps bytes of an earlier record";
      break;
    }
  }
  EXPECT_EQ(i, 3 * kItems);
  ExpectListConsistent(c);
}

// A cleared list fills its kept chunks again from the first; records of the
// old list beyond the new fill are not live and cannot be removed.
TEST(ItemList, ClearedListRefillsItsChunks) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  for (int i = 0; i < 200000; ++i) c.DrawTo(i, i);
  // After the refill below, this record lies beyond the 1000 new items.
  TDrawCan* old = c.GetLastItemLL();
  c.ClearGraf();
  for (int i = 0; i < 1000; ++i) c.MarkAt(i, -i, 2);
  // The old record is not live any more, so removal ignores it and the count stays 1000.
  c.RemoveItem(old);
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 1000);
  // 300000 lines run past the 200000 records the kept chunks held, so new chunks are needed.
  for (int i = 0; i < 300000; ++i) c.DrawTo(-i, i);  // through the kept chunks and beyond
  EXPECT_EQ(c.GetItemCount(tkLineto), 300000);
  EXPECT_EQ(c.GetLastItemLL()->x1, -299999);
  ExpectListConsistent(c);
}

TEST(ItemList, ClassVisibilityAndRecolouring) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetClassDefault(1);
  c.DrawTo(0, 0);
  c.SetClassDefault(2);
  c.DrawTo(1, 1);
  // Only the class 2 item turns red; the class 1 item keeps the default black.
  c.NewColorOfClassItems(clRed, 2);
  EXPECT_EQ(Items(c)[0]->Color, clBlack);
  EXPECT_EQ(Items(c)[1]->Color, clRed);
  // Class 255 recolours items of every class.
  c.NewColorOfClassItems(clBlue, 255);
  EXPECT_EQ(Items(c)[0]->Color, clBlue);
  EXPECT_EQ(Items(c)[1]->Color, clBlue);

  c.SetAutoRedraw(false);
  f.chart->paints = 0;
  // Classes start visible.
  EXPECT_TRUE(c.GetClassVisib(3));
  c.SetClassVisib(3, false);
  EXPECT_FALSE(c.GetClassVisib(3));
  EXPECT_EQ(f.chart->paints, 1) << "a visibility change repaints at once";
  // Setting the same visibility again causes no further paint.
  c.SetClassVisib(3, false);
  EXPECT_EQ(f.chart->paints, 1);
}

TEST(ItemSelection, MarkAllItemsFollowsTheKindSelector) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.MoveTo(0, 0);
  c.DrawTo(1, 1);
  c.MarkAt(2, 2, 1);
  auto classes = [&] {
    std::vector<int> v;
    for (TDrawCan* p : Items(c)) v.push_back(p->ClassNum);
    return v;
  };
  // Class 255 and kind tkNone both change nothing.
  c.MarkAllItems(tkEverything, 255);
  c.MarkAllItems(tkNone, 5);
  EXPECT_EQ(classes(), (std::vector<int>{0, 0, 0}));
  // tkNotMoveTo selects every kind except tkMoveTo.
  c.MarkAllItems(tkNotMoveTo, 4);
  EXPECT_EQ(classes(), (std::vector<int>{0, 4, 4}));
  c.MarkAllItems(tkMarkAt, 9);
  EXPECT_EQ(classes(), (std::vector<int>{0, 4, 9}));
  c.MarkAllItems(tkEverything, 1);
  EXPECT_EQ(classes(), (std::vector<int>{1, 1, 1}));
}

// The window includes its border, and its corners may be given in either order; only tkMarkAt
// items whose first point lies inside are classed.
TEST(ItemSelection, MarkItemsInWindowIncludesTheBorderInEitherCornerOrder) {
  for (bool swapped : {false, true}) {
    ChartOnForm f;
    TRIdidi& c = *f.chart;
    c.MarkAt(1, 1, 0);     // on the corner
    c.MarkAt(2, 3, 0);     // on the top edge
    c.MarkAt(3.01, 2, 0);  // just outside
    c.MoveTo(2, 2);        // inside, but not a mark
    c.Line(5, 5, 2, 2);    // start point outside
    int n = swapped ? c.MarkItemsInWindow(3, 3, 1, 1, tkMarkAt, 6)
                    : c.MarkItemsInWindow(1, 1, 3, 3, tkMarkAt, 6);
    EXPECT_EQ(n, 2);
    auto it = Items(c);
    EXPECT_EQ(it[0]->ClassNum, 6);
    EXPECT_EQ(it[1]->ClassNum, 6);
    EXPECT_EQ(it[2]->ClassNum, 0);
    EXPECT_EQ(it[3]->ClassNum, 0);
    EXPECT_EQ(it[4]->ClassNum, 0);
    // Class 255 and kind tkNone mark nothing and return 0; tkEverything with class 2 takes all
    // five items, the line too, since (5, 5) lies in 0..9.
    EXPECT_EQ(c.MarkItemsInWindow(0, 0, 9, 9, tkEverything, 255), 0);
    EXPECT_EQ(c.MarkItemsInWindow(0, 0, 9, 9, tkNone, 1), 0);
    EXPECT_EQ(c.MarkItemsInWindow(0, 0, 9, 9, tkEverything, 2), 5);
  }
}

TEST(ItemSearch, FindNearestItemReal) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  double d = 0;
  // With no match it returns null and sets d to sqrt(1.7e308).
  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkEverything, 255, d), nullptr);
  EXPECT_DOUBLE_EQ(d, std::sqrt(1.7e308));

  c.MoveTo(5, 5);
  c.MarkAt(1, 0, 1);
  c.MarkAt(0, 1, 1);  // as near as the one before: the one nearer the head wins
  c.SetClassDefault(3);
  c.MarkAt(4, 5, 1);
  auto it = Items(c);

  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkMarkAt, 255, d), it[1]);
  EXPECT_DOUBLE_EQ(d, 1);
  // From (5, 5), the class 3 mark at (4, 5) is 1 away, and tkNotMoveTo skips the MoveTo at
  // distance 0.
  EXPECT_EQ(c.FindNearestItemReal(5, 5, tkNotMoveTo, 255, d), it[3]);
  EXPECT_DOUBLE_EQ(d, 1);
  EXPECT_EQ(c.FindNearestItemReal(5, 5, tkEverything, 255, d), it[0]);
  EXPECT_DOUBLE_EQ(d, 0);
  // Class 3 leaves only the last mark as a candidate, however far away it is.
  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkEverything, 3, d), it[3]);
  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkNone, 255, d), nullptr);
  EXPECT_DOUBLE_EQ(d, std::sqrt(1.7e308));
  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkText, 255, d), nullptr);
  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkMarkAt, 7, d), nullptr);
}

TEST(ItemSearch, FindNearestItemScreenMeasuresInPixels) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;  // 400 x 300, ranges 0..10: 34 px per unit in x, 25.2 in y
  c.MarkAt(1, 0, 1);
  c.MarkAt(0, 1, 1);
  double d = 0;
  EXPECT_EQ(c.FindNearestItemReal(0, 0, tkMarkAt, 255, d), Items(c)[0]);
  // Both marks are 1 unit away, but one unit in y is fewer pixels than in x, so (0, 1) wins on
  // screen while the tie in real units goes to (1, 0).
  EXPECT_EQ(c.FindNearestItemScreen(0, 0, tkMarkAt, 255, d), Items(c)[1]);
  EXPECT_DOUBLE_EQ(d, 25);  // 268 - round(242.8)
  EXPECT_EQ(c.FindNearestItemScreen(0, 0, tkNone, 255, d), nullptr);
  EXPECT_DOUBLE_EQ(d, std::sqrt(1.7e308));
  // Far-away points clamp to 32 bits and still compare without overflow.
  c.MarkAt(-1e300, 1e300, 1);
  EXPECT_EQ(c.FindNearestItemScreen(-1e300, 1e300, tkMarkAt, 255, d), Items(c)[2]);
  EXPECT_DOUBLE_EQ(d, 0);
}

// ScaleSelectedItems(2, 10, -1, 100, 2) maps class 2 points as x to 2x + 10 and y to -y + 100: (1,
// 2) becomes (12, 98) and (3, 4) becomes (16, 96).
TEST(ItemScaling, ScaleSelectedItemsMovesBothPointsOfItsClass) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetClassDefault(2);
  c.Rectangle(1, 2, 3, 4);
  c.Line(1, 2, 3, 4);
  c.RectFrame(1, 2, 3, 4, rbRaised, 0, 0);
  c.Bar3D(1, 2, 3, 4, 5, 30);
  c.MarkAt(1, 2, 0);
  c.Ellipse(1, 2, 3, 4);
  c.SetClassDefault(0);
  c.Rectangle(1, 2, 3, 4);

  c.ScaleSelectedItems(2, 10, -1, 100, 2);
  auto it = Items(c);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(it[i]->x1, 12) << i;
    EXPECT_EQ(it[i]->y1, 98) << i;
    EXPECT_EQ(it[i]->x2, 16) << i;
    EXPECT_EQ(it[i]->y2, 96) << i;
  }
  EXPECT_EQ(it[4]->x1, 12);
  EXPECT_EQ(it[4]->x2, 0) << "a mark has no second point";
  // An ellipse's centre moves; its half axes only follow the factors.
  EXPECT_EQ(it[5]->x1, 12);
  EXPECT_EQ(it[5]->y1, 98);
  // The half axes 3 and 4 become 6 and 4: under the factor -1, y2 keeps its sign.
  EXPECT_EQ(it[5]->x2, 6);
  EXPECT_EQ(it[5]->y2, 4);
  EXPECT_EQ(it[6]->x1, 1) << "other classes stay";
  EXPECT_EQ(it[6]->x2, 3);

  // x moves by -1, so 1 becomes 0 and 3 becomes 2.
  c.ScaleAllItems(1, -1, 1, 0);
  EXPECT_EQ(it[6]->x1, 0);
  EXPECT_EQ(it[6]->x2, 2);
  // x2 2 * 0.5 + 0 gives 1, and y2 4 * 1 + 1 gives 5.
  c.ScaleItem(it[6], 0.5, 0, 1, 1);
  EXPECT_EQ(it[6]->x2, 1);
  EXPECT_EQ(it[6]->y2, 5);
  // A null item is ignored.
  c.ScaleItem(nullptr, 1, 1, 1, 1);
}

}  // namespace
}  // namespace vrx::chart
