/*
 * Covers TStringList: ordering and duplicate handling on sorted lists, index errors, converting to
 * and from line text and comma text, name=value pairs, change notifications, sorting with attached
 * objects, and saving and loading. Lines copies the strings out so each test can compare a whole
 * list with one vector. Sorted lists compare without case unless SetCaseSensitive is on, and Find
 * reports an insertion point even when it misses. The StringListFiles fixture builds a temporary
 * directory from the random seed and the test name.
 */
#include "vrx/host/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "vrx/host/Streams.h"

namespace vrx {
namespace {

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

using V = std::vector<std::string>;

TEST(StringList, SortedListIgnoresCaseAndPlacesNewLines) {
  TStringList list;
  list.SetSorted(true);
  // A sorted Add returns the index where the string landed. "Apple" goes before "pear" at 0,
  // "banana" between them at 1, and "Zucchini" after "pear" at 3, since case is ignored.
  EXPECT_EQ(list.Add("pear"), 0);
  EXPECT_EQ(list.Add("Apple"), 0);
  EXPECT_EQ(list.Add("banana"), 1);
  EXPECT_EQ(list.Add("Zucchini"), 3);
  EXPECT_EQ(Lines(list), (V{"Apple", "banana", "pear", "Zucchini"}));
  EXPECT_EQ(list.IndexOf("APPLE"), 0);
  EXPECT_EQ(list.IndexOf("cherry"), -1);
  int32_t at = -1;
  // A miss still sets the insertion point: "cherry" falls after "banana" and before "pear", which
  // is 2.
  EXPECT_FALSE(list.Find("cherry", at));
  EXPECT_EQ(at, 2);
  // Inserting or overwriting by index on a sorted list raises EListError.
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  EXPECT_THROW(list.SetStrings(0, "x"), EListError);

  // Switching Sorted on sorts what is there; case-sensitive order puts
  // upper case first.
  TStringList plain;
  plain.SetText("b\nC\na\n");
  plain.SetCaseSensitive(true);
  // Case-sensitive order puts 'C' before the lower-case letters, and IndexOf("c") no longer
  // matches it.
  plain.SetSorted(true);
  EXPECT_EQ(Lines(plain), (V{"C", "a", "b"}));
  EXPECT_EQ(plain.IndexOf("c"), -1);
}

TEST(StringList, DuplicatesOnASortedList) {
  struct Case {
    TDuplicates mode;
    int32_t expectedCount;
    bool raises;
  };
  // On "ONE" against "one", dupIgnore keeps 2 items, dupAccept adds a third, and dupError raises
  // and keeps 2.
  for (const Case& c :
       {Case{dupIgnore, 2, false}, Case{dupAccept, 3, false}, Case{dupError, 2, true}}) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.mode);
    list.Add("one");
    list.Add("two");
    if (c.raises) {
      EXPECT_THROW(list.Add("ONE"), EListError);
    } else {
      const int32_t index = list.Add("ONE");
      // Either spelling is allowed, so the check is only length and a case-insensitive match.
      EXPECT_EQ(list.Strings(index).size(), 3u);
      EXPECT_EQ(CompareText(list.Strings(index), "one"), 0);
    }
    EXPECT_EQ(list.Count(), c.expectedCount) << "mode " << c.mode;
  }
  // An unsorted list accepts everything.
  TStringList unsorted;
  // Duplicates are checked only on a sorted list.
  unsorted.SetDuplicates(dupError);
  unsorted.Add("a");
  unsorted.Add("a");
  EXPECT_EQ(unsorted.Count(), 2);
}

TEST(StringList, BadIndexesRaise) {
  TStringList list;
  list.Add("only");
  EXPECT_THROW(list.Strings(1), EListError);
  EXPECT_THROW(list.Strings(-1), EListError);
  EXPECT_THROW(list.Objects(1), EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  EXPECT_THROW(list.Insert(2, "x"), EListError);
  EXPECT_THROW(list.Exchange(0, 5), EListError);
  EXPECT_THROW(list.Move(0, 1), EListError);
  EXPECT_THROW(list.Names(3), EListError);
  try {
    list.Strings(7);
    FAIL();
  } catch (const EListError& e) {
    // The message carries the bad index.
    EXPECT_STREQ(e.what(), "List index out of bounds (7)");
  }
  // Inserting at Count appends, even though reading at that index raises.
  list.Insert(1, "end");
  EXPECT_EQ(Lines(list), (V{"only", "end"}));
}

TEST(StringList, TextSplitsEveryLineEndAndJoinsWithTheLineBreak) {
  struct Case {
    const char* text;
    V lines;
  };
  // CR, LF and CRLF each end a line, and a final line end adds no empty line. "\n\r" counts as two
  // breaks, and in "\r\r\n" a lone CR comes before a CRLF, so each of those cases gives one empty
  // line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"x\r\r\ny", {"x", "", "y"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << "text " << c.text;
  }
  TStringList list;
  list.SetText("a\nb");
  // Text ends every line with the line break, CRLF by default.
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
  list.SetLineBreak("\n");
  EXPECT_EQ(list.Text(), "a\nb\n");
}

TEST(StringList, CommaTextQuotesWhereNeededAndReadsItBack) {
  TStringList list;
  // Commas and runs of spaces both separate items. Quotes keep spaces, a doubled quote gives one
  // quote, and an unterminated quote runs to the end.
  list.SetCommaText(R"(  a, "b c",,"x""y" plain "unterminated)");
  EXPECT_EQ(Lines(list), (V{"a", "b c", "", "x\"y", "plain", "unterminated"}));
  // Items holding spaces or quotes, and empty items, come out quoted.
  EXPECT_EQ(list.CommaText(), R"(a,"b c","","x""y",plain,unterminated)");

  TStringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_EQ(Lines(back), Lines(list));
  // A trailing comma adds no empty item, and text of only spaces gives an empty list.
  back.SetCommaText("a,");
  EXPECT_EQ(Lines(back), (V{"a"}));
  back.SetCommaText("   ");
  EXPECT_EQ(back.Count(), 0);
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // The name ends at the first '='. A line with no '=' has an empty name, and the value keeps any
  // later '='.
  list.SetText("Width=10\nnote without pair\nHeight=20=x\n");
  EXPECT_EQ(list.Names(0), "Width");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.Values("HEIGHT"), "20=x");
  EXPECT_EQ(list.Values("depth"), "");
  EXPECT_EQ(list.IndexOfName("height"), 2);
  // SetValues appends a new pair and rewrites a match in the caller's case, as in "width=12". An
  // empty value deletes the line.
  list.SetValues("Depth", "5");
  EXPECT_EQ(list.Strings(3), "Depth=5");
  list.SetValues("width", "12");
  EXPECT_EQ(list.Strings(0), "width=12");
  list.SetValues("Width", "");
  EXPECT_EQ(Lines(list), (V{"note without pair", "Height=20=x", "Depth=5"}));
}

TEST(StringList, UpdatesBracketNotifications) {
  TStringList list;
  int changes = 0, changings = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  list.OnChanging = [&](TObject*) { ++changings; };
  list.Add("a");
  list.Add("b");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changings, 2);
  // Nested brackets hold notifications until the outermost EndUpdate, which then fires once:
  // changes goes from 2 to 3.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("c");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  list.EndUpdate();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(changings, 3);
  // A bracket without a change stays silent; so does clearing an empty list.
  list.BeginUpdate();
  list.EndUpdate();
  TStringList empty;
  empty.OnChange = [&](TObject*) { ++changes; };
  empty.Clear();
  EXPECT_EQ(changes, 3);
  // SetText fires one change for the whole text.
  list.SetText("x\ny\nz");
  EXPECT_EQ(changes, 4);
}

TEST(StringList, SortingCarriesObjectsAlong) {
  TObject a, b, c;
  TStringList list;
  list.AddObject("10", &a);
  list.AddObject("9", &b);
  list.AddObject("100", &c);
  // The default sort compares text, so "10" < "100" < "9", and each object stays with its string.
  list.Sort();
  EXPECT_EQ(Lines(list), (V{"10", "100", "9"}));
  EXPECT_EQ(list.Objects(2), &b);
  // The comparator takes indexes and returns negative, zero or positive, which here gives numeric
  // order.
  list.CustomSort([](TStringList& l, int32_t i, int32_t j) {
    return std::stoi(l.Strings(i)) - std::stoi(l.Strings(j));
  });
  EXPECT_EQ(Lines(list), (V{"9", "10", "100"}));
  EXPECT_EQ(list.Objects(0), &b);
  EXPECT_EQ(list.Objects(1), &a);
  EXPECT_EQ(list.IndexOfObject(&c), 2);
}

TEST(StringList, InconsistentComparisonKeepsEveryItem) {
  TStringList list;
  for (int i = 0; i < 200; ++i) list.Add(std::to_string(i));
  uint32_t state = 12345;
  // A random comparator giving -1, 0 or 1 with no consistency; the sort must still leave a
  // permutation of the 200 items.
  list.CustomSort([&](TStringList&, int32_t, int32_t) {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>(state >> 16) % 3 - 1;
  });
  std::vector<bool> seen(200, false);
  for (int32_t i = 0; i < list.Count(); ++i) seen[std::stoi(list.Strings(i))] = true;
  EXPECT_EQ(list.Count(), 200);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}

TEST(StringList, ExchangeMoveAddStringsAssign) {
  TStringList list;
  list.SetCommaText("a,b,c,d");
  list.Exchange(0, 3);
  EXPECT_EQ(list.CommaText(), "d,b,c,a");
  list.Move(0, 2);
  EXPECT_EQ(list.CommaText(), "b,c,d,a");
  list.Move(3, 0);
  EXPECT_EQ(list.CommaText(), "a,b,c,d");
  // Adding a list to itself copies its four lines once, giving 8.
  list.AddStrings(list);
  EXPECT_EQ(list.Count(), 8);

  TStringList copy;
  copy.SetSorted(true);
  copy.Assign(list);  // sorted with dupIgnore: duplicates fold together
  EXPECT_EQ(copy.CommaText(), "a,b,c,d");
  TPersistent other;
  // Assigning from a plain TPersistent raises EConvertError.
  EXPECT_THROW(copy.Assign(other), EConvertError);
}

class StringListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vrx_stringlist_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(StringListFiles, SaveAndLoadRoundTrip) {
  TStringList list;
  list.SetText("first\n\nthird with blanks  \n");
  list.SaveToFile(Path("list.txt"));
  std::ifstream in(Path("list.txt"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // SaveToFile writes CRLF after every line, the last one included.
  EXPECT_EQ(bytes, "first\r\n\r\nthird with blanks  \r\n");

  TStringList back;
  back.Add("old");
  // Loading replaces the earlier "old" line.
  back.LoadFromFile(Path("list.txt"));
  EXPECT_EQ(Lines(back), Lines(list));

  TMemoryStream stream;
  stream.WriteBuffer("skip|a\nb", 8);
  stream.SetPosition(5);
  // Loading starts at the stream's position, so the 5 bytes of "skip|" are left out.
  back.LoadFromStream(stream);
  EXPECT_EQ(Lines(back), (V{"a", "b"}));

  EXPECT_THROW(back.LoadFromFile(Path("missing.txt")), EFOpenError);
  EXPECT_THROW(back.SaveToFile(Path("no/such/dir.txt")), EFCreateError);
}

}  // namespace
}  // namespace vrx
