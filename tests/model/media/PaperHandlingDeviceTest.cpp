/*
 * Tests the rules of a device that keeps numbered configurations, which are composites of bins,
 * and has one of them selected. The first tests work in memory: adding, listing, selecting,
 * removing, sizing, iterating, copying and comparing. The file tests at the end save a device,
 * alter or cut its bytes at computed offsets and restore the result. They cover a record of an
 * older version, one of a later version and one with a repeated number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"

namespace model::test {
namespace {

// A configuration of `bins` output bins numbered from 1.
GAttributeComposite* Configuration(int bins) {
  auto* configuration = new GAttributeComposite(attr::kOutputDevices);
  // Zero bins give an empty composite, which ConfigurationSizes uses as a configuration of size 0.
  for (int16_t i = 1; i <= bins; ++i) configuration->Add(new GBin("Bin", i, attr::kBin));
  return configuration;
}

// Gives an optional device that starts out not installed, detects by the name in the report and
// does not let detection select a configuration. Tests below rely on these starting values, and
// one of them also on the seven letters of the name.
GPaperHandlingDevice Stacker() {
  return GPaperHandlingDevice("Stacker", GPaperHandlingDevice::kOutputDevice, 1, 0,
                              GPaperHandlingDevice::kReportContainsName, 0, attr::kBinPool);
}

// The vector starts with a stray 99 that no expected list contains, so the comparison also shows
// that ListConfigurationNumbers replaces old contents instead of appending to them.
std::vector<uint16_t> Numbers(const GPaperHandlingDevice& device) {
  std::vector<uint16_t> numbers{99};
  device.ListConfigurationNumbers(numbers);
  return numbers;
}

// Needs a selected configuration with at least one bin, since neither the lookup nor the first
// child is checked.
GBin* FirstBinOfSelection(GPaperHandlingDevice& device) {
  return static_cast<GBin*>(device.FindConfiguration(device.SelectedConfiguration())->Children().At(0)->Target());
}

TEST(GPaperHandlingDevice, FirstConfigurationAddedIsSelectedAndANumberAddedAgainReplacesIt) {
  GPaperHandlingDevice device = Stacker();
  device.AddConfiguration(2, Configuration(1));
  device.AddConfiguration(1, Configuration(1));
  EXPECT_EQ(device.SelectedConfiguration(), 2);
  GAttributeComposite* replacement = Configuration(3);
  // Replacing number 2 keeps the count at 2 and the selection at 2, but the selected size becomes
  // 3 because the number now leads to the new composite.
  device.AddConfiguration(2, replacement);
  EXPECT_EQ(device.SelectedConfiguration(), 2);
  EXPECT_EQ(device.ConfigurationCount(), 2u);
  EXPECT_EQ(device.FindConfiguration(2), replacement);
  EXPECT_EQ(device.SelectedConfigurationSize(), 3);
}

// The expected orders fit buckets chosen by the number modulo 16, among other hashes: 16, 0 and 32
// share bucket 0 and keep their insertion order, and 3 comes after them although it was added
// first.
TEST(GPaperHandlingDevice, NumbersAreListedBucketByBucketInInsertionOrder) {
  struct Case {
    std::vector<uint16_t> added;
    std::vector<uint16_t> listed;
  };
  const Case cases[] = {
      {{17, 1, 3}, {17, 1, 3}},
      {{3, 16, 0, 32}, {16, 0, 32, 3}},
      {{15, 31, 14}, {14, 15, 31}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    GPaperHandlingDevice device = Stacker();
    for (uint16_t number : c.added) device.AddConfiguration(number, Configuration(1));
    EXPECT_EQ(Numbers(device), c.listed);
  }
}

TEST(GPaperHandlingDevice, SelectingAnAbsentNumberKeepsTheSelection) {
  GPaperHandlingDevice device = Stacker();
  device.AddConfiguration(1, Configuration(1));
  device.AddConfiguration(2, Configuration(2));
  EXPECT_FALSE(device.SelectConfiguration(5));
  EXPECT_EQ(device.SelectedConfiguration(), 1);
  EXPECT_TRUE(device.SelectConfiguration(2));
  EXPECT_EQ(device.SelectedConfigurationSize(), 2);
}

// The removed configuration belongs to the caller, hence the unique_ptr. Its count of 1 shows that
// it is the one stored under number 1.
TEST(GPaperHandlingDevice, RemovingTheSelectionSelectsTheFirstRemainingConfiguration) {
  GPaperHandlingDevice device = Stacker();
  device.AddConfiguration(1, Configuration(1));
  device.AddConfiguration(2, Configuration(2));
  std::unique_ptr<MPersistentObject> first(device.RemoveConfiguration(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Count(), 1);
  EXPECT_EQ(device.SelectedConfiguration(), 2);
  std::unique_ptr<MPersistentObject> second(device.RemoveConfiguration(2));
  // With nothing left the selection reads 0. The listing test also adds a configuration numbered
  // 0, so the count is what tells an empty device.
  EXPECT_EQ(device.SelectedConfiguration(), 0);
  EXPECT_EQ(device.ConfigurationCount(), 0u);
  EXPECT_EQ(device.RemoveConfiguration(2), nullptr);
}

// The plain copy still refers to the same composite when the device gives it up. The caller will
// delete what it receives, so handing over the original would leave the other device with a
// dangling pointer.
TEST(GPaperHandlingDevice, RemovingASharedConfigurationHandsBackACopy) {
  GPaperHandlingDevice device = Stacker();
  GAttributeComposite* configuration = Configuration(2);
  device.AddConfiguration(1, configuration);
  std::unique_ptr<GPaperHandlingDevice> sharing(device.CreateCopy());
  std::unique_ptr<MPersistentObject> removed(device.RemoveConfiguration(1));
  ASSERT_NE(removed, nullptr);
  EXPECT_NE(removed.get(), configuration);
  EXPECT_EQ(sharing->FindConfiguration(1), configuration);
}

// The empty configuration 4 is added first and therefore selected, so the selected size is 0. The
// minimum passes over it: sizes 0, 3 and 2 give a minimum of 2 and a maximum of 3.
TEST(GPaperHandlingDevice, ConfigurationSizes) {
  GPaperHandlingDevice device = Stacker();
  EXPECT_EQ(device.MinConfigurationSize(), 0);
  EXPECT_EQ(device.MaxConfigurationSize(), 0);
  EXPECT_EQ(device.SelectedConfigurationSize(), 0);
  device.AddConfiguration(4, Configuration(0));
  device.AddConfiguration(1, Configuration(3));
  device.AddConfiguration(2, Configuration(2));
  EXPECT_EQ(device.MinConfigurationSize(), 2);
  EXPECT_EQ(device.MaxConfigurationSize(), 3);
  EXPECT_EQ(device.SelectedConfigurationSize(), 0);
}

// The fixed device is built with 0 for both flags and still reads as installed, and SetInstalled
// answers false instead of changing that.
TEST(GPaperHandlingDevice, ADeviceThatIsNotOptionalStaysInstalled) {
  GPaperHandlingDevice fixed("Standard", GPaperHandlingDevice::kInputDevice, 0, 0, 0, 0, attr::kBinPool);
  EXPECT_EQ(fixed.IsInstalled(), 1);
  EXPECT_FALSE(fixed.SetInstalled(0));
  EXPECT_EQ(fixed.IsInstalled(), 1);

  GPaperHandlingDevice optional = Stacker();
  EXPECT_EQ(optional.IsInstalled(), 0);
  EXPECT_TRUE(optional.SetInstalled(1));
  EXPECT_EQ(optional.IsInstalled(), 1);
  // Not installed while optional, the device reads as installed as soon as it stops being
  // optional.
  optional.SetInstalled(0);
  optional.SetOptional(0);
  EXPECT_EQ(optional.IsInstalled(), 1);
}

TEST(GPaperHandlingDevice, DetectionSettersAnswerThePreviousValue) {
  GPaperHandlingDevice device = Stacker();
  EXPECT_EQ(device.SetDetectionMethod(GPaperHandlingDevice::kTryConfigurations),
            GPaperHandlingDevice::kReportContainsName);
  EXPECT_EQ(device.DetectionMethod(), GPaperHandlingDevice::kTryConfigurations);
  EXPECT_EQ(device.SetDetectionSelectsConfiguration(1), 0);
  EXPECT_EQ(device.DetectionSelectsConfiguration(), 1);
}

// NewIterator answers an iterator even without a selection, and its first Advance is then false.
// Advance has to come before Current. The result 1, 2, 3 can only come from configuration 2, since
// configuration 1 has two bins.
TEST(GPaperHandlingDevice, IteratorWalksTheSelectedConfigurationOnly) {
  GPaperHandlingDevice device = Stacker();
  std::unique_ptr<MCountedPtrIterator> none(device.NewIterator());
  EXPECT_FALSE(none->Advance());

  device.AddConfiguration(1, Configuration(2));
  device.AddConfiguration(2, Configuration(3));
  device.SelectConfiguration(2);
  std::unique_ptr<MCountedPtrIterator> bins(device.NewIterator());
  std::vector<int16_t> numbers;
  while (bins->Advance()) numbers.push_back(static_cast<GBin*>(bins->Current())->BinNumber());
  EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3}));
}

// One composite is stored under numbers 1 and 2 on purpose, to see whether the deep copy keeps
// them as one object. Number 1 is selected because it was added first, so FirstBinOfSelection
// reaches into the shared composite.
TEST(GPaperHandlingDevice, PlainCopySharesConfigurationsAndDeepCopyOwnsThem) {
  GPaperHandlingDevice model = Stacker();
  GAttributeComposite* shared = Configuration(2);
  model.AddConfiguration(1, shared);
  model.AddConfiguration(2, shared);
  model.AddConfiguration(3, Configuration(1));
  FirstBinOfSelection(model)->SetCapacity(250);

  std::unique_ptr<GPaperHandlingDevice> plain(model.CreateCopy());
  // A write through the plain copy shows up in the model because both hold the same bin.
  FirstBinOfSelection(*plain)->SetCapacity(500);
  EXPECT_EQ(FirstBinOfSelection(model)->Capacity(), 500);

  std::unique_ptr<MPersistentObject> deepObject(model.DeepCopy());
  auto* deep = dynamic_cast<GPaperHandlingDevice*>(deepObject.get());
  ASSERT_NE(deep, nullptr);
  EXPECT_TRUE(deep->IsEquivalentTo(&model));
  EXPECT_EQ(Numbers(*deep), Numbers(model));
  // Device equivalence compares the number of configurations and not their contents, so the
  // configuration is compared on its own. This has to happen before the copy's bin is changed
  // below.
  EXPECT_TRUE(deep->FindConfiguration(1)->IsEquivalentTo(shared));
  FirstBinOfSelection(*deep)->SetCapacity(100);
  EXPECT_EQ(FirstBinOfSelection(model)->Capacity(), 500);
  EXPECT_NE(deep->FindConfiguration(1), shared);
  // Sharing inside the device survives the deep copy.
  EXPECT_EQ(deep->FindConfiguration(1), deep->FindConfiguration(2));
}

TEST(GPaperHandlingDevice, EquivalenceComparesTheConfigurationCountNotTheContents) {
  GPaperHandlingDevice a = Stacker();
  GPaperHandlingDevice b = Stacker();
  a.AddConfiguration(1, Configuration(1));
  b.AddConfiguration(1, Configuration(4));
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  b.AddConfiguration(2, Configuration(1));
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  // Has one configuration, like the first device, so the name is what makes the two differ.
  GPaperHandlingDevice renamed("Mailbox", GPaperHandlingDevice::kOutputDevice, 1, 0,
                               GPaperHandlingDevice::kReportContainsName, 0, attr::kBinPool);
  renamed.AddConfiguration(1, Configuration(1));
  EXPECT_FALSE(a.IsEquivalentTo(&renamed));
}

// Provides the offset and the record surgery for the tests that restore altered files. The offsets
// hold only while the saved layout stays as it is, so a change to the stored fields has to be
// followed here.
class PaperHandlingDeviceFileTest : public ModelFileFixture {
 protected:
  // Offset of the device's own version word: magic, class id, root part, attribute part.
  static constexpr size_t kVersionAt = 4 + 2 + 12 + 8;

  // The device's record rewritten as a version-1 record: the detection values and the
  // display string cut off.
  Bytes VersionOneRecord(const GPaperHandlingDevice& device) {
    Bytes bytes = Save(&device);
    // The word is stored lowest byte first, so changing this byte is enough for a small version
    // number.
    bytes[kVersionAt] = 1;
    // Works because the detection values, 8 bytes, and the display string are the last things in
    // the record.
    bytes.resize(bytes.size() - 8 - SizeInsideAGraph(device.DisplayString()));
    return bytes;
  }
};

// The saved device has another detection method and a 0 for selecting from the report. The method
// by name, and the 1 that comes with three configurations, therefore cannot have been carried over
// from it.
TEST_F(PaperHandlingDeviceFileTest, VersionOneRecordDetectsByNameAndSelectsFromTheReportWithSeveralConfigurations) {
  struct Case {
    int configurations;
    int32_t selectsConfiguration;
  };
  for (const Case& c : {Case{3, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.configurations);
    GPaperHandlingDevice device("Tray unit", GPaperHandlingDevice::kInputDevice, 1, 1,
                                GPaperHandlingDevice::kTryConfigurations, 0, attr::kBinPool);
    for (int i = 1; i <= c.configurations; ++i) device.AddConfiguration(static_cast<uint16_t>(i), Configuration(i));
    // Selects the last number, so that with three configurations the restored 3 differs from the
    // first one added, which would be selected by default.
    device.SelectConfiguration(static_cast<uint16_t>(c.configurations));
    std::unique_ptr<GPaperHandlingDevice> restored(Restore<GPaperHandlingDevice>(VersionOneRecord(device)));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->DetectionMethod(), GPaperHandlingDevice::kReportContainsName);
    EXPECT_EQ(restored->DetectionSelectsConfiguration(), c.selectsConfiguration);
    EXPECT_EQ(restored->ConfigurationCount(), static_cast<uint32_t>(c.configurations));
    EXPECT_EQ(restored->SelectedConfiguration(), c.configurations);
    EXPECT_EQ(restored->Name(), "Tray unit");
  }
}

// Nothing follows the version word, at 26 + 4 = 30 bytes, so the restore succeeds only if the
// reader stops there. The id survives because it is stored earlier, in the attribute part.
TEST_F(PaperHandlingDeviceFileTest, LaterVersionRecordChangesNothingAfterTheVersion) {
  GPaperHandlingDevice device("Tray unit", GPaperHandlingDevice::kInputDevice, 1, 1, 3, 1, attr::kBinPool);
  device.AddConfiguration(1, Configuration(1));
  Bytes bytes = Save(&device);
  bytes[kVersionAt] = 3;
  bytes.resize(kVersionAt + 4);
  std::unique_ptr<GPaperHandlingDevice> restored(Restore<GPaperHandlingDevice>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Id(), attr::kBinPool);
  EXPECT_TRUE(restored->Name().IsEmpty());
  EXPECT_EQ(restored->ConfigurationCount(), 0u);
  EXPECT_EQ(restored->DetectionMethod(), GPaperHandlingDevice::kNoDetection);
}

TEST_F(PaperHandlingDeviceFileTest, ANumberStoredTwiceKeepsTheLaterConfiguration) {
  GPaperHandlingDevice device = Stacker();
  device.AddConfiguration(1, Configuration(1));
  device.AddConfiguration(2, Configuration(2));
  Bytes bytes = Save(&device);
  // Entries follow the count: number 1 (2 bytes), its composite, number 2. Renumber the
  // second entry 1.
  const size_t name = kVersionAt + 4;
  // The 4 and 7 are the length word and the letters of "Stacker", so renaming that device shifts
  // these offsets. The two assertions below catch an offset that has gone wrong before a byte is
  // overwritten.
  const size_t firstNumber = name + 4 + 7 + 12 + 2 + 4;
  const size_t secondNumber = firstNumber + 2 + SizeInsideAGraph(*device.FindConfiguration(1));
  ASSERT_EQ(bytes[firstNumber], 1);
  ASSERT_EQ(bytes[secondNumber], 2);
  bytes[secondNumber] = 1;
  std::unique_ptr<GPaperHandlingDevice> restored(Restore<GPaperHandlingDevice>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->ConfigurationCount(), 1u);
  // Two bins identify the second entry as the one that was kept.
  EXPECT_EQ(restored->FindConfiguration(1)->Count(), 2);
  EXPECT_EQ(restored->SelectedConfiguration(), 1);
}

}  // namespace
}  // namespace model::test
