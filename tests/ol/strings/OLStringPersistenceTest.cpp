/*
 * Fixes the stored bytes of narrow and wide strings, in three stream formats and in plain files,
 * and checks that damaged input leaves the target string as it was. Saved() and Restored() wrap a
 * memory buffer in the writer or reader of the chosen format, so one test body can cover the
 * three. The stream version decides the narrow layout: version 1 writes the length twice, version
 * 0 once. File storage goes through other methods and has a layout of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ol/StreamTestSupport.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "support/SandboxFileTest.h"

namespace {

using ol::test::Bytes;
using ol::test::BytesOf;

enum class StringFormat { binary, text, endian };

std::unique_ptr<OLOutStream> Writer(StringFormat format, OLMemoryStreamBuf& buffer) {
  switch (format) {
    case StringFormat::binary: return std::make_unique<OLBinaryOutStream>(buffer);
    case StringFormat::text: return std::make_unique<OLTextOutStream>(buffer);
    case StringFormat::endian: break;
  }
  // The endian case leaves the switch by break and ends up here, so the function returns a stream
  // whatever value it is given.
  return std::make_unique<OLEndianOutStream>(buffer, 2);
}

std::unique_ptr<OLInStream> Reader(StringFormat format, OLMemoryStreamBuf& buffer) {
  switch (format) {
    case StringFormat::binary: return std::make_unique<OLBinaryInStream>(buffer);
    case StringFormat::text: return std::make_unique<OLTextInStream>(buffer);
    case StringFormat::endian: break;
  }
  return std::make_unique<OLEndianInStream>(buffer);
}

// The nine bytes an endian stream puts in front of the saved data; what follows them equals the
// binary form.
const Bytes kEndianHeader = {0x65, 0x73, 0x01, 0x00, 0x02, 0x04, 0x04, 0x02, 0x04};

Bytes Tagged(Bytes body) {
  Bytes bytes = kEndianHeader;
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// The buffer is declared before the stream and so outlives it. The stream is still open when the
// bytes are taken, which is why Flush() comes first.
template <class String>
Bytes Saved(StringFormat format, const String& s, int version = 1) {
  OLMemoryStreamBuf buffer;
  std::unique_ptr<OLOutStream> out = Writer(format, buffer);
  out->SetVersion(version);
  s.SaveToStream(*out);
  out->Flush();
  return buffer.Bytes();
}

// Uses EXPECT because a gtest ASSERT can't stand in a function that returns a value.
template <class String>
String Restored(StringFormat format, const Bytes& bytes, int version = 1) {
  OLMemoryStreamBuf buffer(bytes);
  std::unique_ptr<OLInStream> in = Reader(format, buffer);
  in->SetVersion(version);
  String s;
  s.RestoreFromStream(*in);
  EXPECT_TRUE(in->IsGood());
  return s;
}

TEST(OLStringPersistence, NarrowStringBytesPerStreamFormat) {
  const OLCString abcde("abcde");
  // First the string's length, then the count of the character run, then the characters. An empty
  // string still writes both numbers, which makes eight zero bytes.
  const Bytes binary = {5, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(Saved(StringFormat::binary, abcde), binary);
  EXPECT_EQ(Saved(StringFormat::binary, abcde, 0), (Bytes{5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(Saved(StringFormat::binary, OLCString()), Bytes(8, 0));
  EXPECT_EQ(Saved(StringFormat::endian, abcde), Tagged(binary));
  EXPECT_EQ(Saved(StringFormat::text, OLCString("a b")), BytesOf("3\n\"a\\x20b\""));

  for (StringFormat format : {StringFormat::binary, StringFormat::text, StringFormat::endian}) {
    for (int version : {0, 1}) {
      // The explicit length carries the text past its NUL. Quotes, braces and the newline are
      // there for the text format, which has to write them so that they can be read back.
      const OLCString original("with \"quotes\", {braces}\n and \0 NUL", 33);
      const OLCString back = Restored<OLCString>(format, Saved(format, original, version), version);
      EXPECT_TRUE(back == original) << static_cast<int>(format) << " version " << version;
    }
  }
}

// The length counts characters, not bytes: 2 is followed by four bytes, each character low byte
// first. The text format writes the characters as numbers, so U+0141 appears as 321.
TEST(OLStringPersistence, WideStringWritesItsLengthOnceWhateverTheVersion) {
  const OLWString ab(u"a\u0141");
  const Bytes binary = {2, 0, 0, 0, 'a', 0, 0x41, 0x01};
  EXPECT_EQ(Saved(StringFormat::binary, ab), binary);
  EXPECT_EQ(Saved(StringFormat::binary, ab, 0), binary);
  EXPECT_EQ(Saved(StringFormat::endian, ab), Tagged(binary));
  EXPECT_EQ(Saved(StringFormat::text, ab), BytesOf("2\n97\n321\n"));
  for (StringFormat format : {StringFormat::binary, StringFormat::text, StringFormat::endian}) {
    EXPECT_TRUE(Restored<OLWString>(format, Saved(format, ab)) == ab);
  }
}

struct Damaged {
  const char* what;
  Bytes bytes;
  int version;
};

// A failed restore must do two things: set the stream's fail state and keep the old text. The huge
// lengths also test the size arithmetic: 0xFFFFFFFE wide characters are 0x1FFFFFFFC bytes, which
// 32 bits would cut to 0xFFFFFFFC.
TEST(OLStringPersistence, DamagedStoredStringsFailCleanlyAndKeepTheString) {
  const Damaged narrow[] = {
      {"length cut short", {3, 0}, 1},
      {"run shorter than its length", {10, 0, 0, 0, 10, 0, 0, 0, 'a', 'b', 'c'}, 1},
      {"length near 2^32, counted", {0xF0, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a'}, 1},
      {"length near 2^32, plain", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}, 0},
      {"plain array cut short", {4, 0, 0, 0, 'a', 'b'}, 0},
  };
  for (const Damaged& row : narrow) {
    OLMemoryStreamBuf buffer(row.bytes);
    OLBinaryInStream in(buffer);
    in.SetVersion(row.version);
    OLCString s("kept");
    s.RestoreFromStream(in);
    EXPECT_TRUE(s == "kept") << row.what;
    EXPECT_TRUE(in.IsFail()) << row.what;
  }
  // No version is set for these rows, since the wide layout is the same in both. In the second row
  // a length of 2 needs four bytes and finds three.
  const Damaged wide[] = {
      {"length near 2^32", {0xFE, 0xFF, 0xFF, 0xFF, 'a', 0}, 1},
      {"odd byte count", {2, 0, 0, 0, 'a', 0, 'b'}, 1},
  };
  for (const Damaged& row : wide) {
    OLMemoryStreamBuf buffer(row.bytes);
    OLBinaryInStream in(buffer);
    OLWString s(u"kept");
    s.RestoreFromStream(in);
    EXPECT_TRUE(s == u"kept") << row.what;
    EXPECT_TRUE(in.IsFail()) << row.what;
  }
}

// The counted run repeats the stored length; when the two disagree the data is damaged,
// and the string must not take the stored length with made-up characters.
TEST(OLStringPersistence, CountedRunOfAnotherSizeThanTheLengthFailsInEveryFormat) {
  const struct {
    const char* what;
    StringFormat format;
    Bytes bytes;
  } rows[] = {
      {"binary, run shorter", StringFormat::binary, {5, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}},
      {"binary, empty run after a large length", StringFormat::binary, {0x09, 0x00, 0x24, 0x00, 0, 0, 0, 0}},
      {"binary, run longer", StringFormat::binary, {2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}},
      {"text, empty run", StringFormat::text, BytesOf("\n5\"\"")},
      {"text, run shorter", StringFormat::text, BytesOf("4\n\"ab\"")},
      {"endian, run shorter", StringFormat::endian, Tagged({5, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'})},
  };
  for (const auto& row : rows) {
    OLMemoryStreamBuf buffer(row.bytes);
    // The readers keep their initial version, and the rows depend on that being the layout with
    // the counted run.
    std::unique_ptr<OLInStream> in = Reader(row.format, buffer);
    OLCString s("kept");
    s.RestoreFromStream(*in);
    EXPECT_TRUE(s == "kept") << row.what << ": " << s.Length() << " characters";
    EXPECT_TRUE(in->IsFail()) << row.what;
  }
}

using OLStringFileTest = plat::test::SandboxFileTest;

// In a file the length is written once, in characters, so the three strings take 7 + 4 + 8 = 19
// bytes.
TEST_F(OLStringFileTest, NarrowAndWideStringsRoundTripWithTheirLengthFirst) {
  {
    // The block closes the file before its bytes are compared.
    OLBinaryFile file(path_.c_str());
    EXPECT_TRUE(OLCString("abc").SaveToFile(file));
    EXPECT_TRUE(OLCString().SaveToFile(file));
    EXPECT_TRUE(OLWString(u"\u0141z").SaveToFile(file));
  }
  EXPECT_EQ(FileBytes(), (Bytes{3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 2, 0, 0, 0, 0x41, 0x01, 'z', 0}));
  OLBinaryFile file(path_.c_str());
  // Filled beforehand, so that restoring an empty string has to clear the old text. Nothing in the
  // file tells the strings apart; they must be read in the order they were saved.
  OLCString abc("old"), empty("old");
  OLWString wide;
  EXPECT_TRUE(abc.RestoreFromFile(file));
  EXPECT_TRUE(empty.RestoreFromFile(file));
  EXPECT_TRUE(wide.RestoreFromFile(file));
  EXPECT_TRUE(abc == "abc");
  EXPECT_TRUE(empty == "");
  EXPECT_TRUE(wide == u"\u0141z");
}

TEST_F(OLStringFileTest, DamagedLengthsFailWithoutChangingTheString) {
  WriteFileBytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
  OLBinaryFile file(path_.c_str());
  OLCString narrow("kept");
  EXPECT_FALSE(narrow.RestoreFromFile(file));
  EXPECT_TRUE(narrow == "kept");
  // The failed read may have moved the position, so the wide attempt starts again at the length.
  file.SetPosition(0);
  OLWString wide(u"kept");
  EXPECT_FALSE(wide.RestoreFromFile(file));
  EXPECT_TRUE(wide == u"kept");
  file.SetPosition(4);
  EXPECT_FALSE(narrow.RestoreFromFile(file));  // the length itself cut short
  EXPECT_TRUE(narrow == "kept");
}

}  // namespace
