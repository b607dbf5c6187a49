/*
 * Runs the stream classes over a real file in a sandbox and checks what ends up on disk. Most
 * tests write inside an inner block, whose end destroys the buffer and finishes the file, and then
 * open the same path again to read it. A rewrite in kWrite mode replaces the earlier file only
 * once it has completely succeeded, which the fault test proves by making single steps fail. Files
 * that cannot be opened or extended must show up in the state of the stream on top of them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLFileStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"
#include "support/SandboxFileTest.h"

namespace {

using OLFileStreamBufTest = plat::test::SandboxFileTest;

TEST_F(OLFileStreamBufTest, ValuesLargerThanTheBufferRoundTripThroughAFile) {
  std::vector<int32_t> values(5000);
  // The cast keeps the low 32 bits, and an odd multiplier makes those different for each index, so
  // a lost or repeated block would show. Index 1, for example, gives -1640531535.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i * 2654435761u);
  {
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kWrite);
    ASSERT_TRUE(file.IsOpen());
    OLBinaryOutStream out(file);
    out.PutCString("header").PutArray(values.data(), values.size()).Put(2.5).Flush();
    EXPECT_TRUE(out.IsGood());
    // A 4-byte count and 6 characters, 5000 ints of 4 bytes and one double of 8 make 20018 bytes,
    // with no padding between them.
    EXPECT_EQ(file.EndPosition(), 4 + 6 + 4 * 5000 + 8);
  }
  OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kRead);
  OLBinaryInStream in(file);
  char header[16];
  std::vector<int32_t> back(values.size());
  double last = 0;
  in.GetCountedChars(header, sizeof header).GetArray(back.data(), back.size()).Get(last);
  EXPECT_TRUE(in.IsGood());
  EXPECT_STREQ(header, "header");
  EXPECT_EQ(back, values);
  EXPECT_EQ(last, 2.5);
  EXPECT_EQ(in.GetNext(), -1);
}

TEST_F(OLFileStreamBufTest, TextAndEndianStreamsWorkOverAFile) {
  std::string letters(5000, 'z');
  {
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kWrite);
    OLTextOutStream out(file);
    out.PutCString(letters.c_str()).Put(int16_t{-9});
  }
  {
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kRead);
    OLTextInStream in(file);
    // Leaves room for the 5000 letters and a terminator; the line breaks the writer puts into the
    // text are dropped on reading and need no space.
    std::vector<char> back(6000);
    int16_t number = 0;
    in.GetCountedChars(back.data(), back.size()).Get(number);
    EXPECT_EQ(std::string(back.data()), letters);
    EXPECT_EQ(number, -9);
  }
  {
    // Opening the same path for writing replaces the text, so the reader below meets the endian
    // header at the very start.
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kWrite);
    OLEndianOutStream out(file, OLEndianOutStream::kBigEndian);
    EXPECT_TRUE(out.IsGood());
    out.Put(uint32_t{0xCAFEF00D});
  }
  OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kRead);
  OLEndianInStream in(file);
  uint32_t value = 0;
  in.Get(value);
  EXPECT_EQ(value, 0xCAFEF00Du);
  EXPECT_TRUE(in.IsGood());
}

TEST_F(OLFileStreamBufTest, EndianWriterRefusesToAppendToAFileWithContent) {
  {
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kWrite);
    OLBinaryOutStream(file).Put(int32_t{1});
  }
  {
    // Append mode starts behind the 4 bytes already there, where a header would be out of place,
    // so the writer refuses and the later Put adds nothing.
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kAppend);
    OLEndianOutStream out(file, OLEndianOutStream::kHostOrder);
    EXPECT_TRUE(out.IsBad());
    out.Put(int32_t{2});
  }
  OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kRead);
  EXPECT_EQ(file.EndPosition(), 4) << "the file keeps only what it held";
}

TEST_F(OLFileStreamBufTest, ANewFileThatFailsAnywhereLeavesTheEarlierFileWhole) {
  using Kind = plat::FileFaults::Kind;
  auto& faults = plat::Current<plat::FileFaults>();
  const std::vector<int32_t> values(3000, 0x5A5A5A5A);
  // Returns the result of an explicit Close, because a destructor could not report a failure. The
  // temporary stream is gone by then, so the buffer has seen all its output.
  const auto writeValues = [&] {
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kWrite);
    OLBinaryOutStream(file).PutArray(values.data(), values.size());
    return file.Close();
  };
  {
    OLFileStreamBuf file(path_.c_str(), OLFileStreamBuf::Mode::kWrite);
    OLBinaryOutStream(file).Put(int32_t{7});
  }
  const std::vector<uint8_t> earlier = FileBytes();
  ASSERT_EQ(earlier.size(), 4u);
  const struct {
    const char* fault;
    Kind kind;
    // Calls of that kind to let through before the failing one. The 12000 bytes need several
    // writes, so a skip of 2 fails the third.
    uint32_t skip;
  } cases[] = {
      {"first write fails", Kind::Write, 0},  {"last write fails", Kind::Write, 2},
      {"short write", Kind::ShortWrite, 1},    {"failed close", Kind::Close, 0},
      {"failed rename", Kind::Rename, 0},
  };
  for (const auto& c : cases) {
    faults.Fail(c.kind, 1, c.skip);
    EXPECT_EQ(writeValues(), -1) << c.fault;
    // A fault still pending would mean that the step was never reached and that the row had tested
    // nothing.
    EXPECT_FALSE(faults.Pending(c.kind)) << c.fault;
    EXPECT_EQ(FileBytes(), earlier) << c.fault;
    // The new content is gathered under the name with ".new" added; a nonzero answer means no such
    // file exists any more.
    EXPECT_NE(plat::_access((path_ + ".new").c_str(), 0), 0) << c.fault << ": nothing is left beside";
  }
  // Less than the 12000 bytes needed, so space runs out partway through the new file while the
  // earlier one must survive.
  faults.SetFreeSpace(5000);
  EXPECT_EQ(writeValues(), -1) << "full disk";
  EXPECT_EQ(FileBytes(), earlier);
  faults.SetFreeSpace(std::nullopt);
  // With the limit lifted the same call succeeds, which shows that the earlier failures left
  // nothing behind that blocks a rewrite.
  EXPECT_EQ(writeValues(), 0);
  EXPECT_EQ(FileBytes().size(), 4 * values.size());
}

TEST_F(OLFileStreamBufTest, MissingFileReadsNothingAndTakesNothing) {
  OLFileStreamBuf file((path_ + ".missing").c_str(), OLFileStreamBuf::Mode::kRead);
  EXPECT_FALSE(file.IsOpen());
  OLBinaryInStream in(file);
  int32_t value = 3;
  in.Get(value);
  // An unopened buffer acts like one at its end: the target keeps its value and the end bit is
  // set.
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(in.IsEof());

  OLBinaryOutStream out(file);
  out.Put(int32_t{1}).Flush();
  EXPECT_TRUE(out.IsFail());
  EXPECT_TRUE(out.IsBad());
}

}  // namespace
