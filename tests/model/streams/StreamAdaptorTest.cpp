/*
 * Checks that values written through GOutputStreamAdaptor come back through GInputStreamAdaptor,
 * over a caller's buffer and over a file. The round trips write into a zeroed array or a sandbox
 * file, then open a reader on those bytes. Writer and reader must be given the same kind: kind 1
 * stores the bare value, while kind 2 puts a header before it.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "model/TestLeaf.h"
#include "model/core/MPersistentComposite.h"
#include "model/streams/GInputStreamAdaptor.h"
#include "model/streams/GOutputStreamAdaptor.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "support/SandboxFileTest.h"

namespace model::test {
namespace {

// Kind 1 adds no header and stores the low byte first: 0x01020304 puts 0x04 at index 0 and leaves
// the position at 4.
TEST(StreamAdaptor, TellAfterOneLongOnABinaryAdaptorIsFour) {
  std::array<uint8_t, 16> buffer{};
  GOutputStreamAdaptor out(buffer.data(), buffer.size(), 1);
  out.Stream().Put(uint32_t{0x01020304});
  EXPECT_EQ(out.Tell(), 4);
  EXPECT_EQ(buffer[0], 0x04);
  EXPECT_TRUE(out.Seek(0));
  EXPECT_EQ(out.Tell(), 0);
}

TEST(StreamAdaptor, EndianTaggedOutputStartsWithItsHeaderAndReadsBack) {
  std::array<uint8_t, 64> buffer{};
  {
    GOutputStreamAdaptor out(buffer.data(), buffer.size(), 2);
    out.Stream().Put(int32_t{-5});
    EXPECT_TRUE(out.Stream().IsGood());
  }
  EXPECT_EQ(buffer[0], 'e');
  EXPECT_EQ(buffer[1], 's');
  GInputStreamAdaptor in(buffer.data(), buffer.size(), 2);
  int32_t value = 0;
  in.Stream().Get(value);
  EXPECT_EQ(value, -5);
  // 13 is the four bytes of the value plus the nine that kind 2 puts ahead of it.
  EXPECT_EQ(in.Tell(), 13);
}

TEST(StreamAdaptor, OutputBeyondTheBufferFailsWithoutWritingPastIt) {
  std::array<uint8_t, 8> buffer{};
  // The adaptor is told of six bytes of the eight. The first value takes 0 to 3 and the second
  // would need 4 to 7, so the mark at index 6 shows an overrun.
  buffer[6] = 0xAA;
  GOutputStreamAdaptor out(buffer.data(), 6, 1);
  out.Stream().Put(uint32_t{1});
  out.Stream().Put(uint32_t{2});
  out.Stream().Flush();
  EXPECT_FALSE(out.Stream().IsGood());
  EXPECT_EQ(buffer[6], 0xAA);
}

TEST(StreamAdaptor, CompositeRoundTripsThroughEveryKind) {
  std::unique_ptr<MPersistentComposite> composite(new MPersistentComposite(7));
  composite->Add(new TestLeaf(260, 9));
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    std::array<uint8_t, 512> buffer{};
    int64_t length = 0;
    {
      GOutputStreamAdaptor out(buffer.data(), buffer.size(), kind);
      OLSaveObject(out.Stream(), composite.get());
      out.Stream().Flush();
      length = out.Tell();
    }
    // The reader gets the exact length written, not all 512 bytes, so a read past the end cannot
    // be met by spare zeros.
    GInputStreamAdaptor in(buffer.data(), static_cast<uint32_t>(length), kind);
    std::unique_ptr<MPersistentComposite> restored(ReadPtrFromStream<MPersistentComposite>(in.Stream()));
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->IsEquivalentTo(composite.get()));
  }
}

// Empty text reads no bytes at all: the adaptor's buffer, which exposes none, must not be
// asked to copy from nowhere.
TEST(StreamAdaptor, EmptyTextReadsBackThroughEveryKind) {
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    std::array<uint8_t, 64> buffer{};
    int64_t length = 0;
    {
      GOutputStreamAdaptor out(buffer.data(), buffer.size(), kind);
      OLCString("").SaveToStream(out.Stream());
      out.Stream().Put(uint32_t{77});
      out.Stream().Flush();
      length = out.Tell();
    }
    GInputStreamAdaptor in(buffer.data(), static_cast<uint32_t>(length), kind);
    // The text starts non-empty, so a length of 0 proves that the restore replaced it; 77 read
    // afterwards proves that the empty text took exactly the bytes it wrote.
    OLCString text("kept");
    text.RestoreFromStream(in.Stream());
    uint32_t after = 0;
    in.Stream().Get(after);
    EXPECT_TRUE(in.Stream().IsGood());
    EXPECT_EQ(text.Length(), 0u);
    EXPECT_EQ(after, 77u);
  }
}

class StreamAdaptorFileTest : public plat::test::SandboxFileTest {};

TEST_F(StreamAdaptorFileTest, FileAdaptorsRoundTripAndAMissingFileFails) {
  OLWString name(path_.c_str(), OLWString::ascii);
  {
    // The block ends the writer before the file is read: no Flush is called here, so the four
    // bytes rely on its destructor.
    GOutputStreamAdaptor out(name, 1);
    out.Stream().Put(uint32_t{77});
  }
  EXPECT_EQ(FileBytes().size(), 4u);
  GInputStreamAdaptor in(name, 1);
  uint32_t value = 0;
  in.Stream().Get(value);
  EXPECT_EQ(value, 77u);

  GInputStreamAdaptor missing(OLWString(u"C:\\absent\\none.bin"), 2);
  EXPECT_FALSE(missing.Stream().IsGood());
}

}  // namespace
}  // namespace model::test
