/*
 * Exercises TMemoryStream and TFileStream: raw value round trips, moving and clamping positions,
 * size changes, open modes, and copying between streams. Read returns however many bytes were
 * available, while ReadBuffer and WriteBuffer raise unless the whole count is moved. The
 * FileStreams fixture gives each test its own temporary directory, named after the test, and
 * removes it afterwards. Bytes reads files back through std::ifstream, so results are checked
 * without going through the stream classes.
 */
#include "vrx/host/Streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vrx {
namespace {

TEST(MemoryStream, ValuesRoundTripAndPositionsMove) {
  TMemoryStream s;
  const int32_t i = -123456;
  const double d = 2.5;
  const long double e = 1.0L / 3;
  s.WriteBuffer(&i, sizeof i);
  s.WriteBuffer(&d, sizeof d);
  s.WriteBuffer(&e, 10);  // extended values are stored in their 10 bytes
  // 4 + 8 + 10 = 22 bytes, and the position ends at the end of the stream.
  EXPECT_EQ(s.Size(), 22);
  EXPECT_EQ(s.Position(), 22);

  s.SetPosition(0);
  int32_t i2 = 0;
  double d2 = 0;
  long double e2 = 0;
  s.ReadBuffer(&i2, sizeof i2);
  s.ReadBuffer(&d2, sizeof d2);
  s.ReadBuffer(&e2, 10);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(e2, e);
  // Seek returns the new position: 22 - 8 = 14, then 14 - 10 = 4, which is where the double
  // begins.
  EXPECT_EQ(s.Seek(-8, soFromEnd), 14);
  EXPECT_EQ(s.Seek(-10, soFromCurrent), 4);
  EXPECT_EQ(s.Memory()[0], 0xC0);  // -123456 little-endian starts with 0xC0
}

TEST(MemoryStream, ShortReadsAndReadErrors) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  s.SetPosition(4);
  char buf[8] = {};
  // Only 6 - 4 = 2 bytes remain, so Read returns 2 and then 0 at the end.
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(s.Read(buf, 8), 0);
  s.SetPosition(4);
  try {
    // ReadBuffer needs the full count, and the message gives how many bytes were read against how
    // many were asked for.
    s.ReadBuffer(buf, 3);
    FAIL() << "a short read must raise";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error: 2 of 3 bytes read");
  }
  // A negative count raises, while a zero count does nothing.
  EXPECT_THROW(s.ReadBuffer(buf, -1), EReadError);
  EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
  // A negative position reads and writes nothing.
  s.SetPosition(-3);
  // At a negative position, Read returns 0, WriteBuffer raises, and the size stays 6.
  EXPECT_EQ(s.Read(buf, 2), 0);
  EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
  EXPECT_EQ(s.Size(), 6);
}

TEST(MemoryStream, WritingPastTheEndFillsWithZerosAndSetSizeClampsThePosition) {
  TMemoryStream s;
  // Seeking past the end and then writing fills the gap with zeros: four zero bytes, then 'z'.
  s.Seek(4, soFromBeginning);
  s.WriteBuffer("z", 1);
  ASSERT_EQ(s.Size(), 5);
  EXPECT_EQ(std::memcmp(s.Memory(), "\0\0\0\0z", 5), 0);
  // Shrinking below the position pulls the position back to the new size; growing leaves it where
  // it is.
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  s.SetSize(10);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_THROW(s.SetSize(-1), EStreamError);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
  // Clear releases the buffer, so Memory is null.
  EXPECT_EQ(s.Memory(), nullptr);
}

class FileStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vrx_streams_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::string Bytes(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir_;
};

TEST_F(FileStreams, CreateWriteReopenRead) {
  {
    TFileStream f(Path("data.bin"), fmCreate);
    f.WriteBuffer("hello world", 11);
    EXPECT_EQ(f.Size(), 11);
    f.SetPosition(6);
    char buf[5];
    // The same handle reads back what it has just written.
    f.ReadBuffer(buf, 5);  // read after write on the same file
    EXPECT_EQ(std::string(buf, 5), "world");
  }
  EXPECT_EQ(Bytes("data.bin"), "hello world");
  {
    TFileStream f(Path("data.bin"), fmOpenReadWrite);
    f.Seek(-5, soFromEnd);
    f.WriteBuffer("WORLD", 5);
    // SetSize truncates the file itself: "hello WORLD" becomes "hello WO".
    f.SetSize(8);
    EXPECT_EQ(f.Size(), 8);
  }
  EXPECT_EQ(Bytes("data.bin"), "hello WO");
  {
    // Read-only: Read returns the 8 bytes that exist out of 16, a write raises, and ReadBuffer for
    // 9 of 8 bytes raises.
    TFileStream f(Path("data.bin"), fmOpenRead | fmShareDenyNone);
    char buf[16];
    EXPECT_EQ(f.Read(buf, 16), 8);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    f.SetPosition(0);
    EXPECT_THROW(f.ReadBuffer(buf, 9), EReadError);
  }
  {
    // Write-only: reading raises, and the write at position 0 replaces 'H' without truncating.
    TFileStream f(Path("data.bin"), fmOpenWrite);
    char c;
    EXPECT_THROW(f.ReadBuffer(&c, 1), EReadError);
    f.WriteBuffer("J", 1);
  }
  EXPECT_EQ(Bytes("data.bin"), "Jello WO");
}

TEST_F(FileStreams, OpenFailuresNameTheFile) {
  try {
    TFileStream f(Path("missing.bin"), fmOpenRead);
    FAIL() << "opening a missing file must raise";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.bin"), std::string::npos) << e.what();
  }
  // A missing directory, or a directory given as a file, raises the error for whichever operation
  // was asked for.
  EXPECT_THROW(TFileStream(Path("no/dir/file.bin"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir_.string(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir_.string(), fmCreate), EFCreateError);
  { TFileStream f(Path("exists.bin"), fmCreate); }
  // This mode value is rejected with EFOpenError even though the file exists.
  EXPECT_THROW(TFileStream(Path("exists.bin"), 0x0003), EFOpenError);
}

TEST_F(FileStreams, MemoryStreamFilesAndCopies) {
  TMemoryStream m;
  for (int i = 0; i < 100000; ++i) {
    // Truncation to 8 bits cycles the bytes, so a misplaced block would show in the memcmp.
    const uint8_t b = static_cast<uint8_t>(i * 7);
    m.WriteBuffer(&b, 1);
  }
  m.SaveToFile(Path("m.bin"));
  TMemoryStream back;
  // LoadFromFile replaces the contents and leaves the position at 0.
  back.LoadFromFile(Path("m.bin"));
  ASSERT_EQ(back.Size(), 100000);
  EXPECT_EQ(back.Position(), 0);
  EXPECT_EQ(std::memcmp(back.Memory(), m.Memory(), 100000), 0);

  TFileStream f(Path("copy.bin"), fmCreate);
  m.SetPosition(99990);
  // Copies the last 10 bytes from position 99990. A count of 0 then copies the whole source,
  // giving 10 + 100000 = 100010.
  EXPECT_EQ(f.CopyFrom(m, 10), 10);
  EXPECT_EQ(f.CopyFrom(m, 0), 100000);  // 0 copies the whole source
  EXPECT_EQ(f.Size(), 100010);
  m.SetPosition(99995);
  // Only 5 bytes remain after 99995, so asking for 10 raises.
  EXPECT_THROW(f.CopyFrom(m, 10), EReadError);
  EXPECT_THROW(back.LoadFromFile(Path("nothing.bin")), EFOpenError);
}

}  // namespace
}  // namespace vrx
