/*
 * Checks how an extension's fixed-size descriptor record is read, written and judged complete.
 * Filled lays out seven texts and a flag word at their byte positions, and the tests pass the
 * result through FromBytes. One test goes on through a settings entry, which keeps less than the
 * record does.
 */
#include "settings/extensions/GExtensionDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/core/MPersistentObject.h"
#include "settings/extensions/ExtensionInterface.h"

namespace {

GExtensionDescriptor::Bytes Filled(const char* const (&texts)[7], uint32_t flags) {
  // Text 2 ends at byte 111 and text 3 starts at 116; the four flag bytes fill the gap from 112.
  // Only the characters are copied, so each text must be shorter than its field for a zero to
  // remain behind it.
  static constexpr size_t kOffsets[7] = {0, 40, 80, 116, 146, 176, 216};
  GExtensionDescriptor::Bytes bytes{};
  for (int i = 0; i < 7; ++i) std::memcpy(bytes.data() + kOffsets[i], texts[i], std::strlen(texts[i]));
  // The lowest byte comes first: 0x0102000C is stored as 0C 00 02 01.
  for (int i = 0; i < 4; ++i) bytes[112 + i] = static_cast<uint8_t>(flags >> (8 * i));
  return bytes;
}

TEST(GExtensionDescriptorTest, TheRecordReadsAndWritesByteForByte) {
  const char* const texts[7] = {"Kanaro", "ext-one", "1.0", "KZEXTUI.DLL", "KZJOB.DLL", "Finisher", "An added finisher"};
  const GExtensionDescriptor::Bytes bytes = Filled(texts, 0x0102000C);
  const GExtensionDescriptor descriptor = GExtensionDescriptor::FromBytes(bytes);
  EXPECT_EQ(descriptor.Identifier(), "ext-one");
  EXPECT_EQ(descriptor.Text(4), "KZJOB.DLL");
  EXPECT_EQ(descriptor.Flags(), 0x0102000Cu);
  EXPECT_EQ(descriptor.ToBytes(), bytes);
  EXPECT_TRUE(descriptor.HasRequiredTexts());
}

TEST(GExtensionDescriptorTest, TextsRunningPastTheirFieldsEndInsideThem) {
  GExtensionDescriptor::Bytes bytes;
  bytes.fill('A');
  const GExtensionDescriptor descriptor = GExtensionDescriptor::FromBytes(bytes);
  // Each length is the field size less one for the terminator: text 2 spans bytes 80 to 111, 32
  // bytes, so 31 characters remain.
  const size_t lengths[7] = {39, 39, 31, 29, 29, 39, 59};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(descriptor.Text(i).Length(), lengths[i]) << i;
  const GExtensionDescriptor::Bytes written = descriptor.ToBytes();
  for (size_t end : {39u, 79u, 111u, 145u, 175u, 215u, 275u}) EXPECT_EQ(written[end], 0) << end;
}

TEST(GExtensionDescriptorTest, EveryTextButTheJobModuleIsRequiredAndThatOneWithItsFlag) {
  const char* const withoutJob[7] = {"K", "id", "1", "UI.DLL", "", "F", "T"};
  EXPECT_TRUE(GExtensionDescriptor::FromBytes(Filled(withoutJob, kKZExtHasUIModule)).HasRequiredTexts());
  // The same texts pass or fail by the flags alone: an empty text 4 matters once the job module
  // flag is set.
  EXPECT_FALSE(GExtensionDescriptor::FromBytes(Filled(withoutJob, kKZExtHasJobModule)).HasRequiredTexts());
  const char* const withoutText3[7] = {"K", "id", "", "UI.DLL", "J.DLL", "F", "T"};
  EXPECT_FALSE(GExtensionDescriptor::FromBytes(Filled(withoutText3, 0)).HasRequiredTexts());
}

TEST(GExtensionDescriptorTest, AnEntryOfTheSettingsKeepsTheTextsAndTheLowFlagBits) {
  const char* const texts[7] = {"Kanaro", "ext-one", "1.0", "KZEXTUI.DLL", "KZJOB.DLL", "Finisher", "Added"};
  const GExtensionDescriptor descriptor = GExtensionDescriptor::FromBytes(Filled(texts, 0x0001000C));
  std::unique_ptr<MPersistentObject> entry = descriptor.NewEntry(2);
  const GExtensionDescriptor back = GExtensionDescriptor::FromEntry(*entry);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(back.Text(i), descriptor.Text(i)) << i;
  // The entry drops the upper half of the flags: 0x0001000C comes back as 0x000C.
  EXPECT_EQ(back.Flags(), 0x000Cu);
}

}  // namespace
