#include "vrx/host/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Faults.h"
#include "vrx/host/Streams.h"
#include "vrx/host/StringList.h"
#include "vrx/host/TextFile.h"

namespace vrx {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::PutFileBytes;
using testing::TemporarySize;

class SafeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vrx_safefile_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Names in the directory, so stray temporaries show.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(SafeFiles, ReplacesTheTargetWholeKeepingItsModeAndFollowingLinks) {
  const std::string target = Path("t.dat");
  PutFileBytes(target, "old contents");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  TSafeFile f(target);
  ASSERT_TRUE(f.IsOpen()) << f.ErrorText();
  EXPECT_NE(f.TempName(), target);
  EXPECT_EQ(fs::path(f.TempName()).parent_path(), dir_);
  ASSERT_TRUE(f.Write(std::string(100000, 'x')));  // more than the buffer
  ASSERT_TRUE(f.Write("end"));
  // Nothing of the new text is visible before Commit.
  EXPECT_EQ(FileBytes(target), "old contents");
  ASSERT_TRUE(f.Commit()) << f.ErrorText();
  EXPECT_EQ(FileBytes(target), std::string(100000, 'x') + "end");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_EQ(Names(), std::vector<std::string>{"t.dat"});

  // A link is followed: the file it names changes, the link stays a link.
  fs::create_directories(dir_ / "real");
  PutFileBytes(Path("real/data.txt"), "v1");
  fs::create_symlink("real/data.txt", dir_ / "link.txt");
  ASSERT_TRUE(SaveFileSafely(Path("link.txt"), "v2"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(FileBytes(Path("real/data.txt")), "v2");
  // A dangling link gets its file made.
  fs::create_symlink("real/new.txt", dir_ / "dangling.txt");
  ASSERT_TRUE(SaveFileSafely(Path("dangling.txt"), "v3"));
  EXPECT_EQ(FileBytes(Path("real/new.txt")), "v3");

  // A new file gets the usual mode: 0666 less the umask.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(SaveFileSafely(Path("fresh.txt"), "a"));
  ::umask(mask);
  EXPECT_EQ(fs::status(Path("fresh.txt")).permissions(), fs::perms(0644));
}

TEST_F(SafeFiles, ADiscardedSaveOrOneThatCannotStartLeavesEverythingAsItWas) {
  PutFileBytes(Path("keep.txt"), "kept");
  {
    TSafeFile f(Path("keep.txt"));
    ASSERT_TRUE(f.Write("never seen"));
  }  // not committed
  EXPECT_EQ(FileBytes(Path("keep.txt")), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});

  struct Case {
    std::string name;
    int error;
  } cases[] = {{Path("no/such/dir.txt"), ENOENT}, {dir_.string(), EISDIR}, {"", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSafeFile f;
    EXPECT_FALSE(f.Open(c.name));
    EXPECT_EQ(f.Error(), c.error);
    EXPECT_FALSE(f.Write("x"));
    EXPECT_FALSE(f.Commit());
    EXPECT_NE(f.ErrorText().find(c.name), std::string::npos);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});
}

// Devices cannot be replaced: they are written in place, and every write is
// checked. (Run as root, a rename over /dev/null would be a disaster.)
TEST_F(SafeFiles, DevicesAreWrittenInPlaceAndTheirErrorsReported) {
  std::string why;
  EXPECT_FALSE(SaveFileSafely("/dev/full", "data", &why));
  EXPECT_NE(why.find("/dev/full"), std::string::npos);
  EXPECT_TRUE(SaveFileSafely("/dev/null", "data"));
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  TTextFile t("/dev/full");
  t.Rewrite();
  t.Write("text");
  try {
    t.CloseFile();
    ADD_FAILURE() << "no error from a full device";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 101);
  }
}

// Every saver of the host, made to fail part-way by a file size limit: the
// old file is kept byte for byte, the failure is reported, and no
// temporary is left behind.
TEST_F(SafeFiles, AWriteFailingPartWayKeepsTheOldFileInEverySaver) {
  const std::string big(64 * 1024, 'n');
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> save;  // false or throws on failure
  } cases[] = {
      {"TSafeFile",
       [&](const std::string& p) {
         TSafeFile f(p);
         return f.Write(big) && f.Commit();
       }},
      {"TTextFile",
       [&](const std::string& p) {
         TTextFile f(p);
         f.Rewrite();
         for (int i = 0; i < 16; ++i) f.WriteLn(big.substr(0, 4000));
         f.CloseFile();
         return true;
       }},
      {"TStringList",
       [&](const std::string& p) {
         TStringList s;
         s.SetText(big);
         s.SaveToFile(p);
         return true;
       }},
      {"TMemoryStream",
       [&](const std::string& p) {
         TMemoryStream m;
         m.WriteBuffer(big.data(), static_cast<int64_t>(big.size()));
         m.SaveToFile(p);
         return true;
       }},
  };
  const std::string old(10000, 'o');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = Path("saved.txt");
    PutFileBytes(target, old);
    // Above the old file's size, below the new one's.
    EXPECT_NE(testing::WithFileSizeLimit(16384, [&] { return c.save(target); }), 1);
    EXPECT_EQ(FileBytes(target), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"saved.txt"});
    // Without the limit the same save works.
    EXPECT_TRUE(c.save(target));
    EXPECT_GT(fs::file_size(target), 16384u);
  }
}

TEST_F(SafeFiles, ASaveKilledMidwayLeavesTheOldFileWhole) {
  const std::string target = Path("list.txt");
  const std::string old = "the old list\r\n";
  PutFileBytes(target, old);
  const std::string line(1000, 'k');
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += line + "\r\n";
  const bool killed = testing::KillDuringSave(dir_.string(), "list.txt", 1 << 20, [&] {
    TTextFile f(target);
    f.Rewrite();
    for (int i = 0; i < 20000; ++i) f.WriteLn(line);
    f.CloseFile();
  });
  EXPECT_TRUE(killed);
  // Old or new, never a piece: the kill may land just after a rename.
  const std::string now = FileBytes(target);
  EXPECT_TRUE(now == old || now == expected) << "a file of " << now.size() << " bytes";
}

TEST_F(SafeFiles, ATextFileLeftByAnExceptionDropsItsSave) {
  PutFileBytes(Path("t.txt"), "before");
  try {
    TTextFile f(Path("t.txt"));
    f.Rewrite();
    f.Write("half a table");
    throw std::runtime_error("the writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(FileBytes(Path("t.txt")), "before");
  EXPECT_EQ(Names(), std::vector<std::string>{"t.txt"});
  {
    TTextFile f(Path("t.txt"));
    f.Rewrite();
    f.Write("after");
  }  // left without CloseFile, but not by an exception: saved
  EXPECT_EQ(FileBytes(Path("t.txt")), "after");
}

TEST_F(SafeFiles, NamesAreBytesAndRoundTripWhetherUtf8OrNot) {
  for (const std::string name : {"bad\xff\xfe.txt", "caf\xc3\xa9.txt", "a b;c.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SaveFileSafely(Path(name), "payload"));
    EXPECT_TRUE(fs::exists(dir_ / name));
    std::string back;
    ASSERT_TRUE(ReadFileBytes(Path(name), back));
    EXPECT_EQ(back, "payload");
  }
  std::string bytes = "junk", why;
  EXPECT_FALSE(ReadFileBytes(dir_.string(), bytes, &why));
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(why.find("directory"), std::string::npos);
  EXPECT_FALSE(ReadFileBytes(Path("missing"), bytes));
}

}  // namespace
}  // namespace vrx
