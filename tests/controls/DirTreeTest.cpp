// The directory tree on a temporary directory: names read, filtered, cased,
// cut and sorted; lazy expansion by the paths on disk; the selected
// directory from clicks; the limit on subdirectories; roots that cannot be
// opened; and what the file system may throw at it (links that loop or
// dangle, names that are not UTF-8, directories that vanish).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../hostgui/GuiInput.h"
#include "vrx/controls/DirectoryTree.h"
#include "vrx/host/Dialogs.h"

namespace vrx::controls {
namespace {

namespace fs = std::filesystem;
using namespace testinput;

constexpr const char* kLong = "AVeryLongDirectoryNameOfFortyCharacters1";  // 40 characters

// A temporary directory, removed with everything in it.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "vrx_dirtree_XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string Str() const { return path.string(); }
  void Dirs(std::initializer_list<const char*> rel) const {
    for (const char* r : rel) fs::create_directories(path / r);
  }
};

// A tree on a shown form, with a sample directory layout under its root.
struct Tree {
  TempDir dir;
  TForm form{nullptr};
  TDirTree* tree;
  int changes = 0;
  std::vector<std::string> messages;
  TDialogHandler previous;

  Tree() {
    dir.Dirs({"Beta/inner", "alpha", "Zeta", ".hidden", kLong});
    fs::create_directories(dir.path / kLong / "child");
    {
      std::FILE* f = std::fopen((dir.path / "file.txt").c_str(), "w");
      std::fclose(f);
    }
    form.SetBounds(0, 0, 400, 400);
    tree = new TDirTree(&form);
    tree->SetParent(&form);
    tree->SetBounds(0, 0, 400, 400);
    tree->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, tree);
      ++changes;
    };
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      if (r.kind == TDialogRequest::Message) messages.push_back(r.Text);
      return TDialogAnswer{};
    });
  }
  ~Tree() { SetDialogHandler(previous); }

  void Show() {
    form.Show();
    tree->SetFocus();
    Application().ProcessMessages();
  }
  std::vector<std::string> Children(int32_t index) {
    std::vector<std::string> out;
    TOutlineNode& n = tree->Items(index);
    for (int32_t c = n.GetFirstChild(); c != 0; c = n.GetNextChild(c))
      out.push_back(tree->Items(c).Text());
    return out;
  }
  int32_t Find(const std::string& text) { return tree->GetTextItem(text); }
  // Centre of a shown row, in form coordinates.
  TPoint RowCentre(int32_t row) {
    TRect r = tree->CellRect(0, row);
    return {r.Left + 30, (r.Top + r.Bottom) / 2};
  }
};

TEST(DirTree, BuildsTheRootWithItsSubdirectoriesSortedCasedAndCut) {
  Tree t;
  t.tree->SetDrive(t.dir.Str() + "/");
  EXPECT_EQ(t.tree->Drive(), t.dir.Str());
  EXPECT_EQ(t.tree->SelectedDir(), t.dir.Str());
  EXPECT_EQ(t.changes, 1);
  ASSERT_GE(t.tree->ItemCount(), 1);
  EXPECT_EQ(t.tree->Items(1).Text(), t.dir.Str());
  EXPECT_TRUE(t.tree->Items(1).Expanded());
  // lower case by default; hidden directories and files never show
  EXPECT_EQ(t.Children(1), (std::vector<std::string>{"alpha", "averylongdirectorynameoffortycha",
                                                     "beta", "zeta"}));
  EXPECT_EQ(t.tree->ItemCount(), 5) << "deeper levels are read on expansion";
  // the name buffer holds the root's names as shown
  ASSERT_EQ(t.tree->NameCount(), 4);
  EXPECT_EQ(t.tree->Names(2), "beta");
  EXPECT_EQ(t.tree->Names(4), "");
  EXPECT_EQ(t.tree->Names(-1), "");
  for (int32_t i = 2; i <= 5; ++i) EXPECT_FALSE(t.tree->Items(i).Expanded());
}

TEST(DirTree, UnchangedCaseSortsUpperCaseFirstAndCaseCanBeChangedBack) {
  Tree t;
  t.tree->SetTextCase(tcNochange);
  t.tree->SetDrive(t.dir.Str());
  EXPECT_EQ(t.Children(1), (std::vector<std::string>{"AVeryLongDirectoryNameOfFortyCha", "Beta",
                                                     "Zeta", "alpha"}));
  t.tree->SetTextCase(tcUpper);
  EXPECT_EQ(t.Children(1), (std::vector<std::string>{"AVERYLONGDIRECTORYNAMEOFFORTYCHA", "BETA",
                                                     "ZETA", "ALPHA"}));
  t.tree->SetTextCase(tcNochange);
  EXPECT_EQ(t.Children(1)[1], "Beta");
  EXPECT_EQ(t.tree->Items(1).Text(), t.dir.Str()) << "the root is a path and keeps its case";
}

TEST(DirTree, ExpansionReadsTheDirectoryOnDiskWhateverItsShownName) {
  Tree t;
  t.tree->SetDrive(t.dir.Str());
  // shown in lower case and cut, but read by the real names
  const int32_t beta = t.Find("beta");
  t.tree->Items(beta).Expand();
  EXPECT_EQ(t.Children(beta), (std::vector<std::string>{"inner"}));
  const int32_t longItem = t.Find("averylongdirectorynameoffortycha");
  t.tree->Items(longItem).Expand();
  EXPECT_EQ(t.Children(longItem), (std::vector<std::string>{"child"}));
  EXPECT_EQ(t.tree->ItemPath(t.Find("child")), t.dir.Str() + "/" + kLong + "/child");
  // a directory is read once; later changes show after a reload
  t.dir.Dirs({"Beta/later"});
  const int32_t betaNow = t.Find("beta");  // moved down by the long name's child
  t.tree->Items(betaNow).Collapse();
  t.tree->Items(betaNow).Expand();
  EXPECT_EQ(t.Children(betaNow), (std::vector<std::string>{"inner"}));
  t.tree->ReloadRootTree();
  const int32_t beta2 = t.Find("beta");
  t.tree->Items(beta2).Expand();
  EXPECT_EQ(t.Children(beta2), (std::vector<std::string>{"inner", "later"}));
}

TEST(DirTree, ClickingSelectsTheDirectoryAndFiresOnChange) {
  Tree t;
  t.tree->SetDrive(t.dir.Str());
  t.Show();
  const int before = t.changes;
  TPoint p = t.RowCentre(3);  // root, alpha, averylong..., beta
  Click(t.form, p.X, p.Y);
  EXPECT_EQ(t.tree->SelectedDir(), t.dir.Str() + "/Beta");
  EXPECT_EQ(t.changes, before + 1);
  // a double click opens it
  DoubleClick(t.form, p.X, p.Y);
  EXPECT_TRUE(t.tree->Items(t.Find("beta")).Expanded());
  EXPECT_EQ(t.Children(t.Find("beta")), (std::vector<std::string>{"inner"}));
  p = t.RowCentre(4);
  Click(t.form, p.X, p.Y);
  EXPECT_EQ(t.tree->SelectedDir(), t.dir.Str() + "/Beta/inner");
  p = t.RowCentre(0);
  Click(t.form, p.X, p.Y);
  EXPECT_EQ(t.tree->SelectedDir(), t.dir.Str());
}

TEST(DirTree, TooManySubdirectoriesRaiseAndKeepTheTree) {
  Tree t;
  const fs::path big = t.dir.path / "Zeta";
  for (int i = 0; i < TDirTree::kMaxDirs - 1; ++i)
    fs::create_directory(big / ("d" + std::to_string(i)));
  t.tree->SetDrive(t.dir.Str());
  const int32_t items = t.tree->ItemCount();
  t.tree->Items(t.Find("zeta")).Expand();
  EXPECT_EQ(t.tree->ItemCount(), items + 1899) << "1899 are listed in full";

  fs::create_directory(big / "one_more");
  t.tree->ReloadRootTree();
  const int32_t zeta = t.Find("zeta");
  try {
    t.tree->Items(zeta).Expand();
    ADD_FAILURE() << "no error for 1900 subdirectories";
  } catch (const EVRXDirtreeError& e) {
    EXPECT_STREQ(e.what(), "DIRTREE: too many directories in tree");
  }
  EXPECT_EQ(t.tree->ItemCount(), items);
  EXPECT_FALSE(t.tree->Items(zeta).Expanded());
  // the same read started by the user is reported, not thrown out of the event loop
  t.Show();
  t.tree->SetSelectedItem(zeta);
  Key(t.form, 0, {}, '+');
  EXPECT_EQ(t.messages, (std::vector<std::string>{"DIRTREE: too many directories in tree"}));
  EXPECT_EQ(t.tree->ItemCount(), items);
  // and as a root it leaves the previous root and tree in place
  EXPECT_THROW(t.tree->SetDrive(big.string()), EVRXDirtreeError);
  EXPECT_EQ(t.tree->Drive(), t.dir.Str());
  EXPECT_EQ(t.tree->SelectedDir(), t.dir.Str());
  EXPECT_EQ(t.tree->ItemCount(), items);
}

TEST(DirTree, RootsThatCannotBeOpenedOrAreAlreadyShownChangeNothing) {
  Tree t;
  t.tree->SetDrive(t.dir.Str());
  const int changes = t.changes;
  EXPECT_THROW(t.tree->SetDrive(t.dir.Str() + "/missing"), EInOutError);
  EXPECT_THROW(t.tree->SetDrive(t.dir.Str() + "/file.txt"), EInOutError);
  t.tree->SetDrive("");
  t.tree->SetDrive(t.dir.Str() + "/./Beta/..");  // the same root, written otherwise
  EXPECT_EQ(t.tree->Drive(), t.dir.Str());
  EXPECT_EQ(t.changes, changes) << "nothing was rebuilt";
  t.tree->SetDrive(t.dir.Str() + "/Beta");
  EXPECT_EQ(t.Children(1), (std::vector<std::string>{"inner"}));
}

TEST(DirTree, LoadingBuildsTheTreeForTheStoredRoot) {
  Tree t;
  LoadComponent(*t.tree, [&] {
    t.tree->SetTextCase(tcUpper);
    t.tree->SetDrive(t.dir.Str());
  });
  EXPECT_EQ(t.tree->Drive(), t.dir.Str());
  EXPECT_EQ(t.Children(1), (std::vector<std::string>{"ALPHA", "AVERYLONGDIRECTORYNAMEOFFORTYCHA",
                                                     "BETA", "ZETA"}));
}

TEST(DirTree, OddFileSystemEntriesNeitherCrashNorHang) {
  Tree t;
  const fs::path root = t.dir.path;
  fs::create_directory_symlink(".", root / "Beta" / "loop");     // back to its parent
  fs::create_directory_symlink("nowhere", root / "dangling");    // broken
  fs::create_directory_symlink("self", root / "self");           // loops on itself
  fs::create_directory(root / std::string("bad\xFF\xFE name"));  // not UTF-8
  fs::create_directory(root / std::string("bad\xFF\xFE name") / "x");
  // a two-byte character across the cut is left out whole
  fs::create_directory(root / (std::string(31, 'u') + "\xC3\xA9tude"));
  t.tree->SetTextCase(tcNochange);
  t.tree->SetDrive(t.dir.Str());
  EXPECT_EQ(t.Children(1),
            (std::vector<std::string>{"AVeryLongDirectoryNameOfFortyCha", "Beta", "Zeta", "alpha",
                                      "bad\xFF\xFE name", std::string(31, 'u')}));
  // the odd name is read back by its bytes
  const int32_t odd = t.Find("bad\xFF\xFE name");
  t.tree->Items(odd).Expand();
  EXPECT_EQ(t.Children(odd), (std::vector<std::string>{"x"}));
  // a link to its own parent can be opened level by level, each level on demand
  int32_t at = t.Find("Beta");
  for (int depth = 0; depth < 6; ++depth) {
    t.tree->Items(at).Expand();
    const std::vector<std::string> kids = t.Children(at);
    ASSERT_EQ(kids, (std::vector<std::string>{"inner", "loop"})) << depth;
    at = t.tree->Items(at).GetLastChild();
  }
  t.tree->FullExpand();  // opens only what has been read
  t.Show();
  t.form.Repaint();
  // a directory that vanished before it is opened shows no subdirectories
  const int32_t zeta = t.Find("Zeta");
  fs::remove(root / "Zeta");
  t.tree->Items(zeta).Expand();
  EXPECT_TRUE(t.Children(zeta).empty());
  t.tree->SetSelectedItem(zeta);
  t.tree->ReloadRootTree();
  EXPECT_EQ(t.Find("Zeta"), 0);
}

TEST(DirTree, UnreadableDirectoryShowsNoSubdirectories) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Tree t;
  fs::permissions(t.dir.path / "Beta", fs::perms::none);
  t.tree->SetDrive(t.dir.Str());
  const int32_t beta = t.Find("beta");
  t.tree->Items(beta).Expand();
  EXPECT_TRUE(t.Children(beta).empty());
  fs::permissions(t.dir.path / "Beta", fs::perms::owner_all);
}

}  // namespace
}  // namespace vrx::controls
