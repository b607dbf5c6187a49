/*
 * Checks that trays, bins, resource mappings, capabilities, form-to-tray tables and paper handling
 * devices come back from storage as they were saved, and that damaged data yields no object. One
 * list of makers feeds both the file round trip and the binary and text stream round trips. A
 * separate test looks into a restored device for what a plain comparison might miss, such as two
 * numbers sharing one configuration. The damage test saves an object, alters its bytes at offsets
 * worked out from the stored layout, and expects the restore to answer null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GBin.h"
#include "model/media/GFormToTrayAssociation.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/GTray.h"
#include "model/values/GCapabilities.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

namespace model::test {
namespace {

// The numbers agree with each other: at 600 units to the inch, 5100 by 6600 is 8.5 by 11 inches,
// and 4900 by 6400 is what a margin of 100 on each side leaves. Each call makes a new medium, so
// two trays never share one.
GMedia* LetterPaper() {
  return new GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 0, 2, 600, 600, attr::kMedia, 0,
                    nullptr, "Plain");
}

// The trays are numbered from 1, so TrayConfiguration(3) holds trays 1, 2 and 3 and differs from
// TrayConfiguration(2) by its last child.
GAttributeComposite* TrayConfiguration(int trays) {
  auto* configuration = new GAttributeComposite(attr::kBinPool);
  for (int16_t i = 1; i <= trays; ++i) configuration->Add(new GTray("Tray", i, attr::kTray));
  return configuration;
}

// One entry has a name and the other has none, so both forms are stored. The damage cases build on
// the pair of form 9 and tray 2.
GFormToTrayDatabase* Database() {
  auto* database = new GFormToTrayDatabase(attr::kFormToTrayTable);
  database->Assign(9, 2, 11913, "A4");
  database->Assign(1, 3, 11920);
  return database;
}

// The table covers the cases a restore can get wrong: one composite under two numbers, a number
// without a composite, and numbers that are not added in ascending order.
GPaperHandlingDevice* Device() {
  auto* device =
      new GPaperHandlingDevice(20301, "Tray unit", GPaperHandlingDevice::kInputDevice, 1, 1,
                               GPaperHandlingDevice::kTryConfigurations, 1, "Optional trays", "", attr::kBinPool);
  // Numbers 1 and 17 must receive this same pointer; two equal composites would leave the sharing
  // untested.
  GAttributeComposite* shared = TrayConfiguration(2);
  device->AddConfiguration(1, shared);
  device->AddConfiguration(17, shared);
  device->AddConfiguration(2, TrayConfiguration(3));
  // The number stays in the table although it has no composite, so the restored list of numbers
  // must still include 5.
  device->AddConfiguration(5, nullptr);
  device->SelectConfiguration(2);
  return device;
}

// Returns makers instead of objects, so each round trip builds fresh objects of its own and both
// tests can use the same list.
std::vector<ObjectMaker> FilledTrayObjects() {
  return {
      [] { return new GTray(10501, "Tray 1", 1, 3, 4, 500, 250, LetterPaper(), "Tray 1", "KZRES.DLL", attr::kTray); },
      [] { return new GTray("Manual Feed", 2, attr::kTray); },
      [] { return new GBin(10601, "Face down", 1, 5, 6, 250, 100, 1, 9, "Face-down bin", "", attr::kBin); },
      [] { return new GResourceMapping(10501, 257, 28, 0); },
      [] {
        auto* list = new GResourceMappingList(attr::kOSTrayMap);
        list->AddUnique(new GResourceMapping(10501, 257, 28, 0));
        list->AddUnique(new GResourceMapping(10502, 258, 29, 0));
        return list;
      },
      [] {
        // With 34 as the bit count, 0 and 7 are the ends of the first group of eight, 8 starts the
        // second, and 33 is the last number that fits.
        const uint16_t numbers[] = {0, 7, 8, 33};
        return new GCapabilities(attr::kLayoutCapabilities, 34, numbers, 4);
      },
      [] { return new GFormToTrayAssociation(9, 2, 11913, OLWString(u"A4")); },
      [] { return Database(); },
      [] {
        // Kept by tray: one form in two trays.
        auto* database = new GFormToTrayDatabase(attr::kFormToTrayTable);
        // The tray comes first here, while Assign takes the form first: this is form 9 in tray 2.
        database->AssignToTray(2, 9, 11913);
        database->AssignToTray(4, 9, 11920);
        return database;
      },
      [] { return Device(); },
  };
}

class TrayModelFileTest : public ModelFileFixture {};

TEST_F(TrayModelFileTest, FilledObjectsRoundTripWithMatchingStoredSize) {
  ExpectFileRoundTripsWithMatchingStoredSize(FilledTrayObjects());
}

TEST(TrayModelStreamTest, FilledObjectsRoundTripThroughBinaryAndTextStreams) {
  ExpectRoundTripsThroughBinaryAndTextStreams(FilledTrayObjects());
}

TEST_F(TrayModelFileTest, RestoredDeviceKeepsItsTableAndTheSharingOfItsConfigurations) {
  std::unique_ptr<GPaperHandlingDevice> device(Device());
  std::unique_ptr<GPaperHandlingDevice> restored(Restore<GPaperHandlingDevice>(Save(device.get())));
  // The checks below dereference the restored device, so a failed restore has to end the test
  // here.
  ASSERT_NE(restored, nullptr);
  std::vector<uint16_t> numbers;
  restored->ListConfigurationNumbers(numbers);
  // The numbers come back in the order of adding, not sorted: 17 stands before 2.
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 17, 2, 5}));
  // Compares addresses, not contents: a composite written out twice would restore as two equal
  // objects and fail here.
  EXPECT_EQ(restored->FindConfiguration(1), restored->FindConfiguration(17));
  // Null alone could also mean an unknown number; the list above has already shown that 5 is
  // present.
  EXPECT_EQ(restored->FindConfiguration(5), nullptr);
  EXPECT_TRUE(restored->FindConfiguration(2)->IsEquivalentTo(device->FindConfiguration(2)));
  EXPECT_EQ(restored->SelectedConfiguration(), 2);
  EXPECT_EQ(restored->DisplayString().StringId(), 20301);
}

// Writes the low byte first, so 0x0311 becomes 0x11, 0x03. The caller must pass an offset with two
// bytes left in the data.
void PutClassId(Bytes& bytes, size_t at, uint16_t classId) {
  bytes[at] = static_cast<uint8_t>(classId);
  bytes[at + 1] = static_cast<uint8_t>(classId >> 8);
}

// Offsets in a saved object: magic (4), class id (2), root part (12), attribute part (8).
constexpr size_t kRootPart = 4 + 2;
// 6 + 12 = 18: where the own data of classes without the attribute part begins, such as the
// mapping list and the capabilities.
constexpr size_t kAfterRoot = kRootPart + 12;
// 18 + 8 = 26: where the own data of trays, bins, associations and devices begins. A change to the
// stored layout moves the damage below to other fields.
constexpr size_t kAfterAttribute = kAfterRoot + 8;

// One case: make builds a new object that the caller owns, and apply edits its saved bytes in
// place and may change their length. An apply that does nothing means the object is already
// invalid when saved.
struct Damage {
  const char* name;
  std::function<MPersistentObject*()> make;
  std::function<void(Bytes&)> apply;
};

TEST_F(TrayModelFileTest, DamagedStoredObjectsFailCleanly) {
  const Damage damages[] = {
      {"mapping cut short", [] { return new GResourceMapping(10501, 257, 28, 0); }, [](Bytes& b) { b.pop_back(); }},
      {"mapping list holding a plain model object",
       [] {
         // The child's class id lies at 18 + 8 = 26. Its other bytes stay, so the list has to
         // refuse the child for its class.
         auto* list = new GResourceMappingList(attr::kOSTrayMap);
         list->AddUnique(new GResourceMapping(10501, 257, 28, 0));
         return list;
       },
       // the child's class id follows the composite's version and count
       [](Bytes& b) { PutClassId(b, kAfterRoot + 8, MPersistentObject::kClassId); }},
      {"capability bit count beyond the data", [] { return new GCapabilities(0, 10, 3); },
       [](Bytes& b) { PutWord(b, kAfterRoot + 4, 0xFFFFFFF0u); }},
      {"capability bytes cut short", [] { return new GCapabilities(0, 20, 3); }, [](Bytes& b) { b.pop_back(); }},
      {"association whose tray is no value attribute", [] { return new GFormToTrayAssociation(9, 2, 11913); },
       [](Bytes& b) { PutClassId(b, kAfterAttribute + 4, MPersistentObject::kClassId); }},
      {"association whose form is the tray attribute again", [] { return new GFormToTrayAssociation(9, 2, 11913); },
       [](Bytes& b) {
         // The form's frame (class id and 26 bytes) becomes a back reference to the tray
         // attribute, object 2 of the graph (nil, association, tray).
         const size_t form = kAfterAttribute + 4 + 2 + 26;
         // Two 0xFF bytes stand where a class id would, followed by the object number 2 with its
         // low byte first. These 6 bytes replace the 28 at offset 26 + 4 + 28 = 58.
         const Bytes backReference = {0xFF, 0xFF, 2, 0, 0, 0};
         b.erase(b.begin() + static_cast<long>(form), b.begin() + static_cast<long>(form + 28));
         b.insert(b.begin() + static_cast<long>(form), backReference.begin(), backReference.end());
       }},
      {"association name cut short", [] { return new GFormToTrayAssociation(9, 2, 11913, OLWString(u"A4")); },
       [](Bytes& b) { b.pop_back(); }},
      {"database holding another attribute",
       [] {
         GFormToTrayDatabase* database = Database();
         // The foreign child goes in before saving, so the bytes are well formed and the refusal
         // must come from reading the database.
         database->Associations().Add(new GValueAttribute(1, 2));
         return database;
       },
       [](Bytes&) {}},
      {"database holding one form twice in one tray",
       [] {
         GFormToTrayDatabase* database = Database();
         // Appends straight to the children. Form 9 is already in tray 2 with 11913, so the
         // differing 11920 shows that form and tray alone make a duplicate.
         database->Associations().Children().Append(GCountedPtr(new GFormToTrayAssociation(9, 2, 11920)));
         return database;
       },
       [](Bytes&) {}},
      {"device with more configurations than the data holds",
       [] {
         // The count of configurations lies at 26 + 26 = 52 and is raised from 1 to 1000000, while
         // the data still holds one.
         auto* device = new GPaperHandlingDevice("Unit", 0, 1, 1, 0, 0, 0);
         device->AddConfiguration(1, new GAttributeComposite(0));
         return device;
       },
       [](Bytes& b) { PutWord(b, kAfterAttribute + 4 + 4 + 4 + 12 + 2, 1000000); }},
      {"device configuration that is no composite",
       [] {
         // The composite's class id follows the count at 52 (4 bytes) and the configuration number
         // (2 bytes), so it lies at 58.
         auto* device = new GPaperHandlingDevice("Unit", 0, 1, 1, 0, 0, 0);
         device->AddConfiguration(1, new GAttributeComposite(0));
         return device;
       },
       // An empty composite's contents read as a 32-bit value attribute.
       [](Bytes& b) { PutClassId(b, kAfterAttribute + 4 + 4 + 4 + 12 + 2 + 4 + 2, GValue32Attribute::kClassId); }},
      {"device display string cut short", [] { return Device(); }, [](Bytes& b) { b.resize(b.size() - 3); }},
      {"tray whose medium is a bin", [] { return new GTray("Tray 1", 1, 0, 0, 500, 0, LetterPaper(), attr::kTray); },
       [](Bytes& b) { PutClassId(b, kAfterAttribute + 4 + 4 + 6 + 2 + 16 + 4, GBin::kClassId); }},
      {"tray cut inside its medium", [] { return new GTray("Tray 1", 1, 0, 0, 500, 0, LetterPaper(), attr::kTray); },
       [](Bytes& b) { b.resize(kAfterAttribute + 4 + 4 + 6 + 2 + 16 + 4 + 10); }},
      {"tray display string of another class", [] { return new GTray("Tray 1", 1, attr::kTray); },
       [](Bytes& b) { PutClassId(b, kAfterAttribute + 4 + 4 + 6 + 2 + 16 + 4, GValueAttribute::kClassId); }},
      {"bin cut inside its values", [] { return new GBin("Bin", 1, attr::kBin); },
       [](Bytes& b) { b.resize(kAfterAttribute + 4 + 4 + 3 + 2 + 10); }},
  };
  for (const Damage& damage : damages) {
    // Names the case in a failure message, since all cases share the one expectation below.
    SCOPED_TRACE(damage.name);
    std::unique_ptr<MPersistentObject> object(damage.make());
    Bytes bytes = Save(object.get());
    damage.apply(bytes);
    // Asks for the base class, so a null result comes from the damage and not from requesting the
    // wrong type.
    std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(bytes));
    EXPECT_EQ(restored, nullptr);
  }
}

}  // namespace
}  // namespace model::test
