/*
 * Checks how the factory keeps object trees under a name in the printer's data and reads them
 * back. A save writes the tree as a binary graph or, when the configuration asks for it, in the
 * compact settings format; a load gives null for bytes it cannot read. The tests work on both
 * ends: they compare stored bytes with a graph they write themselves, and they plant bytes with
 * SaveBlob for LoadNamedObject to read. The format chosen from the first configuration stays, so a
 * test that wants the compact one sets factory.configuration before it saves its settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NTFactoryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/host/GLocaleInfo.h"
#include "model/core/MPersistentObject.h"
#include "model/streams/GOutputStreamAdaptor.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLOutStream.h"

namespace winnt40test {
namespace {

constexpr int32_t kDocumentSettings = 360;
constexpr int32_t kCopies = 291;
constexpr int32_t kOrientation = 265;

// Hands children made with new to a new composite, so a whole tree can be written as one nested
// expression and only its root needs an owner.
GAttributeComposite* Composite(int32_t id, std::vector<MPersistentObject*> children) {
  auto* composite = new GAttributeComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

// The factory calls this when it needs a tree of default settings. Both values differ from those
// the tests save, such as copies 1 against 7, so a load that merely returned the defaults would be
// noticed.
std::unique_ptr<GAttributeComposite> Defaults() {
  return std::unique_ptr<GAttributeComposite>(
      Composite(kDocumentSettings, {new GValueAttribute(1, kCopies), new GValueAttribute(1, kOrientation)}));
}

// A configuration that asks for the compact settings format, or not.
std::unique_ptr<GAttributeComposite> Configuration(int16_t compact) {
  // The switch is found by way of the printer, its default settings and their driver data, so the
  // tree has to have each of these levels.
  return std::unique_ptr<GAttributeComposite>(Composite(
      attr::kPrinter,
      {Composite(attr::kDefaultSettings,
                 {Composite(attr::kDriverData, {new GValueAttribute(compact, attr::kCompactSettingsFormat)})})}));
}

// Kind 1 writes the binary graph, kind 0 the text form. The graph has to fit into 4096 bytes.
std::vector<BYTE> GraphBytes(const MPersistentObject& object, int kind) {
  std::vector<BYTE> buffer(4096);
  GOutputStreamAdaptor out(buffer.data(), 4096, kind);
  OLSaveObject(out.Stream(), &object);
  // Flushed before Tell, so that bytes still held by the stream are counted and the buffer is cut
  // at the true end.
  out.Stream().Flush();
  buffer.resize(static_cast<size_t>(out.Tell()));
  return buffer;
}

class NamedObjectTest : public NTFactoryTest {
 protected:
  void SetUp() override {
    NTFactoryTest::SetUp();
    factory.defaults = &Defaults;
  }
  // Asks for the size without a buffer first and then reads. A missing blob and an empty one both
  // come back as an empty vector.
  std::vector<BYTE> Blob(const char16_t* name) {
    uint32_t size = 0;
    if (!factory.LoadBlob(kDriver, OLWString(name), nullptr, 0, size)) return {};
    std::vector<BYTE> bytes(size);
    if (!factory.LoadBlob(kDriver, OLWString(name), bytes.data(), size, size)) return {};
    bytes.resize(size);
    return bytes;
  }
  static std::unique_ptr<GAttributeComposite> Settings(int16_t copies) {
    return std::unique_ptr<GAttributeComposite>(
        Composite(kDocumentSettings, {new GValueAttribute(copies, kCopies), new GValueAttribute(2, kOrientation)}));
  }
  static int16_t ValueOf(MPersistentObject& tree, int32_t id) {
    auto* value = dynamic_cast<GValueAttribute*>(tree.FindById(id));
    // -1 stands for an id that is missing or holds no number, so no test may use it as a real
    // value.
    return value != nullptr ? value->Value() : int16_t{-1};
  }
};

TEST_F(NamedObjectTest, WithoutTheCompactSwitchObjectsAreStoredAsBinaryObjectGraphs) {
  GLocaleInfo info;
  info.SetSCountry("France");
  info.SetLocale(40);
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"Locale"), info));
  // The stored bytes are the graph and nothing else: no header and no padding.
  EXPECT_EQ(Blob(u"Locale"), GraphBytes(info, 1));
  std::unique_ptr<MPersistentObject> loaded = factory.LoadNamedObject(kDriver, OLWString(u"Locale"), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEquivalentTo(&info));
}

TEST_F(NamedObjectTest, LargeObjectsTakeAsManyChunksAsTheyNeed) {
  GLocaleInfo info;
  info.SetSLongDate(std::string(2000, 'd').c_str());
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"Large"), info));
  // The value under the object's own name holds the number of its chunks; the 2000 characters of
  // the date push it past 8.
  EXPECT_GT(factory.GetPrinterDword(kDriver, OLWString(u"Large"), 0), 8u);
  std::unique_ptr<MPersistentObject> loaded = factory.LoadNamedObject(kDriver, OLWString(u"Large"), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEquivalentTo(&info));
}

TEST_F(NamedObjectTest, TheTextFlagReadsThePortableTextFormatOfEarlierVersions) {
  GLocaleInfo info;
  info.SetSCountry("Deutschland");
  const std::vector<BYTE> text = GraphBytes(info, 0);
  // Stored as a raw blob, because SaveNamedObject does not write the text form here.
  ASSERT_TRUE(factory.SaveBlob(kDriver, OLWString(u"Old"), text.data(), static_cast<uint32_t>(text.size())));
  // Flag 3 asks for the text reader. The format is not detected from the bytes: with flag 0 the
  // same blob loads as null.
  std::unique_ptr<MPersistentObject> loaded = factory.LoadNamedObject(kDriver, OLWString(u"Old"), 3);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEquivalentTo(&info));
  EXPECT_EQ(factory.LoadNamedObject(kDriver, OLWString(u"Old"), 0), nullptr) << "text is no binary graph";
}

TEST_F(NamedObjectTest, WithTheCompactSwitchSettingsUseTheCodecButTheBinPoolStaysAGraph) {
  std::unique_ptr<GAttributeComposite> configuration = Configuration(1);
  // The factory gets a bare pointer, so the configuration has to outlive every call that may read
  // it.
  factory.configuration = configuration.get();
  std::unique_ptr<GAttributeComposite> settings = Settings(7);
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"366"), *settings));
  const std::vector<BYTE> compact = Blob(u"366");
  // Checked first, since taking 20 bytes from a shorter blob would run past its end.
  ASSERT_GE(compact.size(), 20u);
  EXPECT_EQ(std::vector<BYTE>(compact.begin(), compact.begin() + 20), std::vector<BYTE>(20, 115))
      << "the codec's marker";
  std::unique_ptr<MPersistentObject> loaded = factory.LoadNamedObject(kDriver, OLWString(u"366"), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(ValueOf(*loaded, kCopies), 7);
  EXPECT_EQ(ValueOf(*loaded, kOrientation), 2);

  // The same tree with the switch still on: the name alone keeps the bin pool out of the codec.
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"ZIRBinPool"), *settings));
  EXPECT_EQ(Blob(u"ZIRBinPool"), GraphBytes(*settings, 1));
  std::unique_ptr<MPersistentObject> pool = factory.LoadNamedObject(kDriver, OLWString(u"ZIRBinPool"), 0);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->IsEquivalentTo(settings.get()));
}

TEST_F(NamedObjectTest, TheFormatIsDecidedOnceFromTheFirstDriver) {
  std::unique_ptr<GAttributeComposite> plain = Configuration(0);
  std::unique_ptr<GAttributeComposite> compact = Configuration(1);
  factory.configuration = plain.get();
  std::unique_ptr<GAttributeComposite> settings = Settings(3);
  // The first save settles the format from the configuration without the switch.
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"First"), *settings));
  factory.configuration = compact.get();
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"Second"), *settings));
  // The switch is on by now, yet "Second" is still a plain graph. Otherwise one printer could hold
  // objects in both formats, depending on which driver came last.
  EXPECT_EQ(Blob(u"Second"), GraphBytes(*settings, 1));
}

TEST_F(NamedObjectTest, DamagedOrMissingObjectsLoadAsNothing) {
  EXPECT_EQ(factory.LoadNamedObject(kDriver, OLWString(u"Missing"), 0), nullptr);
  GLocaleInfo info;
  std::vector<BYTE> bytes = GraphBytes(info, 1);
  // One byte, half of the graph and all but its last byte: a tree that ends early is given up as a
  // whole and not returned in part.
  for (size_t cut : {size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
    ASSERT_TRUE(factory.SaveBlob(kDriver, OLWString(u"Cut"), bytes.data(), static_cast<uint32_t>(cut)));
    EXPECT_EQ(factory.LoadNamedObject(kDriver, OLWString(u"Cut"), 0), nullptr) << cut;
  }
  // An empty blob can be stored, but it holds no object.
  ASSERT_TRUE(factory.SaveBlob(kDriver, OLWString(u"Empty"), nullptr, 0));
  EXPECT_EQ(factory.LoadNamedObject(kDriver, OLWString(u"Empty"), 0), nullptr);

  std::unique_ptr<GAttributeComposite> configuration = Configuration(1);
  factory.configuration = configuration.get();
  // 40 bytes of 7 are long enough for the codec's 20 marker bytes of 115 but do not match them.
  const std::vector<BYTE> noMarker(40, 7);
  ASSERT_TRUE(factory.SaveBlob(kDriver, OLWString(u"Bad"), noMarker.data(), 40));
  EXPECT_EQ(factory.LoadNamedObject(kDriver, OLWString(u"Bad"), 0), nullptr);
}

TEST_F(NamedObjectTest, AFailedSaveKeepsTheObjectStoredBefore) {
  GLocaleInfo before;
  before.SetSCountry("Before");
  ASSERT_TRUE(factory.SaveNamedObject(kDriver, OLWString(u"Kept"), before));
  ClosePrinter(factory.printer);
  // A handle for use may read printer data but not write it. The factory keeps this one, and
  // TearDown closes it in place of the first.
  factory.printer = Open(kPrinter, PRINTER_ACCESS_USE);
  GLocaleInfo after;
  after.SetSCountry("After");
  EXPECT_FALSE(factory.SaveNamedObject(kDriver, OLWString(u"Kept"), after)) << "a handle that may not change data";
  // The failed save must not have replaced or shortened the old chunks, so "Before" still loads in
  // full.
  std::unique_ptr<MPersistentObject> loaded = factory.LoadNamedObject(kDriver, OLWString(u"Kept"), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEquivalentTo(&before));
}

TEST_F(NamedObjectTest, ThePrinterDataAccessForwardsToTheFactoryAndNamesNumbersByTheirDecimalText) {
  std::unique_ptr<GPrinterDataAccess> access = factory.CreatePrinterDataAccess(kDriver);
  std::unique_ptr<GAttributeComposite> settings = Settings(5);
  ASSERT_TRUE(access->SaveObjectById(366, *settings));
  // Saved by number and loaded by text: 366 is kept under "366".
  std::unique_ptr<MPersistentObject> byName = factory.LoadNamedObject(kDriver, OLWString(u"366"), 0);
  ASSERT_NE(byName, nullptr);
  EXPECT_TRUE(byName->IsEquivalentTo(settings.get()));
  std::unique_ptr<MPersistentObject> byId = access->LoadObjectById(366, 0);
  ASSERT_NE(byId, nullptr);
  EXPECT_TRUE(byId->IsEquivalentTo(settings.get()));
  // The sign belongs to the name, so -366 does not find what 366 stored.
  EXPECT_EQ(access->LoadObjectById(-366, 0), nullptr);
  ASSERT_TRUE(access->SaveObjectById(-7, *settings));
  EXPECT_EQ(Blob(u"-7"), GraphBytes(*settings, 1));

  ASSERT_TRUE(access->SetDword(OLWString(u"D"), 9));
  EXPECT_EQ(access->GetDword(OLWString(u"D"), 0), 9u);
  ASSERT_TRUE(access->SetString(OLWString(u"S"), OLWString(u"text")));
  OLWString text;
  access->GetString(text, OLWString(u"S"), OLWString());
  EXPECT_EQ(text.CompareWithWString(u"text"), 0);
  const BYTE data[3] = {1, 2, 3};
  ASSERT_TRUE(access->SaveBlob(OLWString(u"B"), data, 3));
  BYTE buffer[248] = {};
  uint32_t size = 0;
  // On return size is the length of the data, 3, and not that of the buffer, 248.
  ASSERT_TRUE(access->LoadBlob(OLWString(u"B"), buffer, sizeof buffer, size));
  EXPECT_EQ(size, 3u);
  ASSERT_TRUE(access->SaveObject(OLWString(u"O"), *settings));
  EXPECT_NE(access->LoadObject(OLWString(u"O"), 0), nullptr);
}

}  // namespace
}  // namespace winnt40test
