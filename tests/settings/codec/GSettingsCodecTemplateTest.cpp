// The parts of the template that exist only to read records against: the quick-set pool's
// set, the watermark record and the custom size.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CodecTestSupport.h"
#include "model/attributes/GStringAttribute.h"
#include "model/media/GCustomMediaSize.h"

namespace {

using namespace codec_test;

// Attribute ids, passed as the second constructor argument wherever a GValueAttribute or
// GStringAttribute is built below. Records are matched to the defaults by id, so kUnknown must
// stay out of both defaults trees, or the checks that it is dropped would fail.
constexpr int32_t kTemplateDocumentSettings = 360;
constexpr int32_t kQuicksetList = 375;
constexpr int32_t kQuicksetName = 376;
constexpr int32_t kQuicksetKind = 1124;
constexpr int32_t kQuicksetPool = 0x4000005C;
constexpr int32_t kCustomPaperName = 0x40000018;
constexpr int32_t kPaperSize = 260;
constexpr int32_t kOutputBin = 248;
constexpr int32_t kCustomSizes = 276;
constexpr int32_t kTemplateCustomSize = 0x40000019;
constexpr int32_t kWatermarkPool = 378;
constexpr int32_t kWatermarkRecord = 380;
constexpr int32_t kUnknown = 9999;

// The quick-set list holds paper size 1 and output bin 0, while Pool() sends paper size 5 and no
// output bin, so a decoded set shows which side each value came from. The custom-size list and the
// watermark pool start empty, which lets a test count what decoding puts in them.
std::unique_ptr<GAttributeComposite> DefaultsWithQuicksetList() {
  return std::unique_ptr<GAttributeComposite>(Composite(
      kTemplateDocumentSettings,
      {Composite(kQuicksetList, {new GValueAttribute(1, kPaperSize), new GValueAttribute(0, kOutputBin)}),
       Composite(kCustomSizes, {}), Composite(kWatermarkPool, {}), new GValueAttribute(1, 291)}));
}

std::unique_ptr<GAttributeComposite> DefaultsWithoutQuicksetList() {
  return std::unique_ptr<GAttributeComposite>(Composite(kTemplateDocumentSettings, {new GValueAttribute(1, 291)}));
}

std::string TextOf(MPersistentObject& tree, int32_t id) {
  auto* text = dynamic_cast<GStringAttribute*>(tree.FindById(id));
  return text != nullptr ? text->Value().Data() : "<none>";
}

// The pool is encoded as a root of its own, not inside document settings. Its single set has id 0
// and carries five records, the last with an id that no defaults know.
std::unique_ptr<GAttributeComposite> Pool() {
  return std::unique_ptr<GAttributeComposite>(Composite(
      kQuicksetPool, {Composite(0, {new GValueAttribute(5, kPaperSize), new GStringAttribute("Mine", kQuicksetName),
                                    new GValueAttribute(1, kQuicksetKind), new GStringAttribute("Card", kCustomPaperName),
                                    new GValueAttribute(3, kUnknown)})}));
}

TEST(GSettingsCodecTemplate, AQuicksetIsReadAgainstTheQuicksetListOfTheDefaults) {
  std::unique_ptr<MPersistentObject> pool =
      Decoded(Encoded(*Pool(), GSettingsCodec::kForm32), DefaultsWithQuicksetList, GSettingsCodec::kForm32);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Id(), kQuicksetPool);
  ASSERT_EQ(pool->Count(), 1);
  MPersistentObject& set = *pool->FindById(0);
  EXPECT_EQ(ValueOf(set, kPaperSize), 5);
  EXPECT_EQ(TextOf(set, kQuicksetName), "Mine");
  EXPECT_EQ(ValueOf(set, kQuicksetKind), 1);
  EXPECT_EQ(TextOf(set, kCustomPaperName), "Card");
  EXPECT_EQ(ValueOf(set, kOutputBin), 0) << "missing from the set: from the quick-set list";
  EXPECT_EQ(set.FindById(kUnknown), nullptr);
  // Four of the five records sent survive, 9999 is dropped, and the output bin from the list
  // brings the count back to five.
  EXPECT_EQ(set.Count(), 5);
}

// Three of the five records survive: paper size 260 is dropped just like 9999, because without
// list 375 nothing declares it. The name, kind and paper name have to be known to the decoder
// apart from the defaults it is given.
TEST(GSettingsCodecTemplate, WithoutAQuicksetListASetKeepsItsNameKindAndPaperName) {
  std::unique_ptr<MPersistentObject> pool =
      Decoded(Encoded(*Pool(), GSettingsCodec::kForm32), DefaultsWithoutQuicksetList, GSettingsCodec::kForm32);
  ASSERT_NE(pool, nullptr);
  MPersistentObject& set = *pool->FindById(0);
  EXPECT_EQ(TextOf(set, kQuicksetName), "Mine");
  EXPECT_EQ(ValueOf(set, kQuicksetKind), 1);
  EXPECT_EQ(TextOf(set, kCustomPaperName), "Card");
  EXPECT_EQ(set.Count(), 3);
}

TEST(GSettingsCodecTemplate, PrototypesAcceptRecordsButAreNeverAdded) {
  std::unique_ptr<GAttributeComposite> settings(Composite(
      kTemplateDocumentSettings,
      {Composite(kCustomSizes, {new GCustomMediaSize(0x4001, "Card", 1, 100, 150, kTemplateCustomSize)}),
       Composite(kWatermarkPool, {Composite(kWatermarkRecord, {new GStringAttribute("Draft", 384),
                                                               new GValueAttribute(5, 387), new GValueAttribute(1, kUnknown)})})}));
  std::unique_ptr<MPersistentObject> tree =
      Decoded(Encoded(*settings, GSettingsCodec::kForm32), DefaultsWithQuicksetList, GSettingsCodec::kForm32);
  ASSERT_NE(tree, nullptr);
  MPersistentObject& sizes = *tree->FindById(kCustomSizes);
  ASSERT_EQ(sizes.Count(), 1);
  auto* size = dynamic_cast<GCustomMediaSize*>(sizes.FindById(kTemplateCustomSize));
  ASSERT_NE(size, nullptr);
  EXPECT_STREQ(size->Name().Data(), "Card");
  // The lookup starts at the root although the record was written inside the watermark pool, so it
  // relies on FindById searching below the direct children.
  MPersistentObject& record = *tree->FindById(kWatermarkRecord);
  EXPECT_EQ(TextOf(record, 384), "Draft");
  EXPECT_EQ(ValueOf(record, 387), 5);
  EXPECT_EQ(TextOf(record, 386), "Arial") << "from the record prototype";
  EXPECT_EQ(ValueOf(record, 390), 20);
  EXPECT_EQ(record.FindById(kUnknown), nullptr);
  // Fields 384 and 387 come from the stream and 9999 is dropped, so the prototype supplies the
  // other 15.
  EXPECT_EQ(record.Count(), 17);

  std::unique_ptr<GAttributeComposite> empty(
      Composite(kTemplateDocumentSettings, {Composite(kCustomSizes, {}), Composite(kWatermarkPool, {})}));
  // sizes, size and record refer into the first tree, which this assignment destroys, so they must
  // not be used from here on.
  tree = Decoded(Encoded(*empty, GSettingsCodec::kForm32), DefaultsWithQuicksetList, GSettingsCodec::kForm32);
  ASSERT_NE(tree, nullptr);
  // No entries were sent, so a count of 1 here or in the pool would mean a prototype had been left
  // behind as a real entry.
  EXPECT_EQ(tree->FindById(kCustomSizes)->Count(), 0);
  EXPECT_EQ(tree->FindById(kWatermarkPool)->Count(), 0);
}

// Defaults whose watermark pool and custom-size list are plain values: the prototypes have
// nowhere to go and are dropped, not leaked, and the settings still read.
TEST(GSettingsCodecTemplate, APrototypeWithoutAContainerIsDropped) {
  const auto defaults = [] {
    return std::unique_ptr<GAttributeComposite>(Composite(
        kTemplateDocumentSettings,
        {new GValueAttribute(0, kWatermarkPool), new GValueAttribute(0, kCustomSizes), new GValueAttribute(1, 291)}));
  };
  std::unique_ptr<GAttributeComposite> settings(Composite(kTemplateDocumentSettings, {new GValueAttribute(4, 291)}));
  std::unique_ptr<MPersistentObject> tree = Decoded(Encoded(*settings, GSettingsCodec::kForm16), defaults, GSettingsCodec::kForm16);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ValueOf(*tree, 291), 4);
  EXPECT_EQ(tree->FindById(kWatermarkRecord), nullptr);
  // The three are the two plain values and 291, so no prototype was attached to the root instead.
  EXPECT_EQ(tree->Count(), 3);
}

}  // namespace
