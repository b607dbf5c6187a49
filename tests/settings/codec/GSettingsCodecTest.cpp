/*
 * Pins the byte layout of settings records and the rules for merging a decoded stream with a tree
 * of defaults. Encode turns a tree into bytes behind a 20-byte marker, and Decode reads them back
 * against CodecDefaults. Most sent values differ from their defaults, so each expectation shows
 * whether a value was taken from the stream or filled in. The last tests cover an encode that
 * stops halfway and streams that are cut short or damaged, where the outcome depends on whether
 * the container itself can still be read.
 */
#include "settings/codec/GSettingsCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

using namespace codec_test;

constexpr int32_t kCodecDocumentSettings = 360;
constexpr int32_t kCodecCopies = 291;
constexpr int32_t kOrientation = 265;
constexpr int32_t kScaling = 500;
constexpr int32_t kJobName = 376;
constexpr int32_t kMediaTypeList = 701;
constexpr int32_t kTemplateOnly = 63;
constexpr int32_t kPhysicalSettings = 365;

// These numbers are the other half of the expectations below: changing one to match a sent value
// would let a test pass without proving where the value came from. Range arguments run minimum,
// maximum, step, value, id.
std::unique_ptr<GAttributeComposite> CodecDefaults() {
  return std::unique_ptr<GAttributeComposite>(Composite(
      kCodecDocumentSettings, {new GValueAttribute(1, kCodecCopies), new GValueAttribute(1, kOrientation),
                          new GRangeAttribute(25, 400, 1, 100, kScaling), new GStringAttribute("", kJobName),
                          Composite(kMediaTypeList, {new GStringAttribute("Plain", 1)}),
                          Composite(kTemplateOnly, {new GValueAttribute(5, 64)}),
                          Composite(kPhysicalSettings, {new GValueAttribute(3, 900)})}));
}

// Pass expectComplete as false when the tree holds an object that cannot be written; the bytes
// produced up to that point are still returned.
Bytes Encode(const MPersistentObject& tree, int mode, bool expectComplete = true) {
  return Encoded(tree, mode, expectComplete);
}

// CodecDefaults is passed as a function, not as a finished tree, so the defaults are built by the
// decoding side.
std::unique_ptr<MPersistentObject> Decode(const Bytes& bytes, int mode = GSettingsCodec::kForm16) {
  return Decoded(bytes, CodecDefaults, mode);
}

TEST(GSettingsCodec, RecordsAreLaidOutByteForByte) {
  struct Case {
    const char* name;
    MPersistentObject* child;
    int mode;
    Bytes record;
  };
  // Numbers are little-endian, so id 291 (0x0123) becomes 23 01. Values 0 to 20 need no value
  // field: the type byte is 110 plus the value, 0x6E for 0 and 0x82 for 20. From 21 on, and for
  // negative values, type 0x03 is followed by a 16-bit value. A string's count includes its
  // terminator, so "ab" has count 3 and the empty string 1. A range stores its maximum before its
  // minimum, unlike the constructor.
  const Case cases[] = {
      {"small value", new GValueAttribute(20, kCodecCopies), 0, {0x82, 0x23, 0x01}},
      {"value past 20", new GValueAttribute(21, kCodecCopies), 0, {0x03, 0x23, 0x01, 0x15, 0x00}},
      {"negative value", new GValueAttribute(-1, kCodecCopies), 0, {0x03, 0x23, 0x01, 0xFF, 0xFF}},
      {"empty string", new GStringAttribute("", kJobName), 0, {0x07, 0x78, 0x01, 0x01, 0x00, 0x00}},
      {"string", new GStringAttribute("ab", kJobName), 0, {0x07, 0x78, 0x01, 0x03, 0x00, 'a', 'b', 0x00}},
      {"range", new GRangeAttribute(25, 400, 5, 100, kScaling), 0,
       {0x05, 0x01, 0x00, 0xF4, 0x01, 0x90, 0x01, 0x19, 0x00, 0x05, 0x00, 0x64, 0x00}},
      {"form 1 value", new GValueAttribute(0, kCodecCopies), 1, {0x6E, 0x23, 0x01, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GAttributeComposite> tree(Composite(kCodecDocumentSettings, {c.child}));
    const bool form16 = c.mode == 0;
    // The container's header carries id 360 (0x0168) as 68 01. Form 1 widens both fields after the
    // type byte from two bytes to four.
    Bytes expected = form16 ? Bytes{0x01, 0x01, 0x00, 0x68, 0x01} : Bytes{0x01, 0x01, 0, 0, 0, 0x68, 0x01, 0, 0};
    // The length field has two bytes in both forms. The 3-byte small-value record gives 7, written
    // 07 00, and the 13-byte range gives 17. The high byte is fixed at zero, so a new case must
    // keep its record at 251 bytes or less.
    const auto length = static_cast<uint8_t>(c.record.size() + 4);
    expected.insert(expected.end(), {length, 0x00});
    expected.insert(expected.end(), c.record.begin(), c.record.end());
    expected.push_back(0x00);
    EXPECT_EQ(Encode(*tree, c.mode), Marked(expected));
  }
}

TEST(GSettingsCodec, DecodingKeepsStreamValuesFillsMissingIdsAndDropsUnknownOnes) {
  // Orientation is left out on purpose of the sent tree, and 4242 has no counterpart in the
  // defaults. Media type 2 has none either, since the defaults list only 1, yet it has to survive.
  std::unique_ptr<GAttributeComposite> settings(Composite(
      kCodecDocumentSettings, {new GValueAttribute(-1, kCodecCopies), new GRangeAttribute(25, 400, 5, 250, kScaling),
                          new GStringAttribute("Report", kJobName), new GValueAttribute(7, 4242),
                          Composite(kMediaTypeList, {new GStringAttribute("Labels", 2)}),
                          Composite(kTemplateOnly, {new GValueAttribute(9, 64)}),
                          Composite(kPhysicalSettings, {new GValueAttribute(4, 900)})}));
  for (int mode : {GSettingsCodec::kForm16, GSettingsCodec::kForm32}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<MPersistentObject> tree = Decode(Encode(*settings, mode), mode);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Id(), kCodecDocumentSettings);
    EXPECT_EQ(ValueOf(*tree, kCodecCopies), -1);
    EXPECT_EQ(ValueOf(*tree, kOrientation), 1) << "missing from the stream: from the defaults";
    EXPECT_EQ(tree->FindById(4242), nullptr) << "unknown to the defaults: dropped";
    auto* range = dynamic_cast<GRangeAttribute*>(tree->FindById(kScaling));
    ASSERT_NE(range, nullptr);
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<int16_t>{range->Min(), range->Max(), range->Step(), range->Value()}),
              (std::vector<int16_t>{25, 400, 5, 250}));
    auto* name = dynamic_cast<GStringAttribute*>(tree->FindById(kJobName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->Value().Data()), "Report");
    EXPECT_NE(tree->FindById(kMediaTypeList)->FindById(2), nullptr) << "a media type name is always kept";
    EXPECT_EQ(ValueOf(*tree->FindById(kTemplateOnly), 64), 5) << "children of 63 come from the defaults";
    EXPECT_EQ(ValueOf(*tree->FindById(kPhysicalSettings), 900), mode == GSettingsCodec::kForm16 ? 3 : 4)
        << "form 0 takes the physical settings from the defaults";
  }
}

TEST(GSettingsCodec, AnObjectWithoutARecordFailsTheEncodeButLeavesAReadableStream) {
  // The order matters: the 32-bit attribute, which has no record, stands between copies and
  // orientation. Copies is written before the failure and orientation after it would have been, so
  // its sent value 0 is lost and the default 1 appears.
  std::unique_ptr<GAttributeComposite> settings(
      Composite(kCodecDocumentSettings, {new GValueAttribute(4, kCodecCopies), new GValue32Attribute(70000, 77),
                                    new GValueAttribute(0, kOrientation)}));
  std::unique_ptr<MPersistentObject> tree = Decode(Encode(*settings, GSettingsCodec::kForm16, false));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ValueOf(*tree, kCodecCopies), 4);
  EXPECT_EQ(ValueOf(*tree, kOrientation), 1) << "not written after the failure: from the defaults";
}

TEST(GSettingsCodec, BadStreamsDecodeToNothingOrToTheDefaults) {
  std::unique_ptr<GAttributeComposite> settings(
      Composite(kCodecDocumentSettings, {new GValueAttribute(4, kCodecCopies), new GStringAttribute("Report", kJobName),
                                    new GValueAttribute(0, kOrientation)}));
  // The child order and the short form of copies fix the offsets patched below. The marker takes
  // 20 bytes and the container header 5, then come 2 length bytes and the 3-byte copies record, so
  // the string record starts at 30. A copies value above 20 would take 5 bytes and shift it to 32.
  const Bytes good = Encode(*settings, GSettingsCodec::kForm16);
  Bytes shortMarker = good;
  shortMarker[19] = 114;
  Bytes unknownChild = good;
  unknownChild[25 + 2 + 3] = 0x42;  // the string record's type byte
  Bytes longString = good;
  // Index 33 is the count's low byte, after the type and the two id bytes. The count becomes 255,
  // far more than the stream has left.
  longString[25 + 2 + 3 + 3] = 0xFF;  // the string's count
  struct Case {
    const char* name;
    Bytes bytes;
    int mode;
  };
  for (const Case& c : {Case{"19 marker bytes", shortMarker, 0}, Case{"empty", {}, 0}, Case{"bad mode", good, 2},
                        Case{"unknown top-level id", Marked({0x01, 0x01, 0x00, 0x99, 0x00, 0x05, 0x00, 0x00}), 0},
                        Case{"unknown top-level type", Marked({0x42}), 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes, c.mode), nullptr);
  }
  // Cuts range from the bare marker to a stream lacking just its closing zero. A container that
  // ends early yields no tree at all, not even the records already read.
  for (size_t size = 20; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))), nullptr);
  }
  // Here the container's length still fits the data, so damage inside it costs only the bad record
  // and those after it. Orientation was sent as 0 and the job name as "Report", so reading 1 and
  // an empty name proves that both came from the defaults.
  for (const Bytes& bytes : {unknownChild, longString}) {
    std::unique_ptr<MPersistentObject> tree = Decode(bytes);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(ValueOf(*tree, kCodecCopies), 4);
    EXPECT_EQ(ValueOf(*tree, kOrientation), 1) << "the rest of the container is skipped and filled";
    EXPECT_EQ(std::string(dynamic_cast<GStringAttribute*>(tree->FindById(kJobName))->Value().Data()), "");
  }
}

}  // namespace
