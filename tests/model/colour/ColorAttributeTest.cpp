/*
 * Checks the colour attributes against one shared class table: defaults, class ids, dispatch to a
 * peripheral, equivalence, storage and device mapping. The table-driven tests build a fresh object
 * per row and compare it with that row, using a recording peripheral to see which setter was
 * reached. The storage tests save and restore through the file fixture, while the mapping test
 * builds a small tree of associations in memory. Two halftone classes share class id 790, which
 * shapes what the equivalence, factory and restore checks expect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GColorMap.h"
#include "model/colour/GEdgeControl.h"
#include "model/colour/GHalftone.h"
#include "model/colour/GHalftoneEnhanced.h"
#include "model/colour/GNeutralGrays.h"
#include "model/colour/GSRGBColor.h"
#include "model/colour/GSRGBExtension.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "ol/persistence/OLFactory.h"
#include "pipeline/GPeripheral.h"

namespace model::test {
namespace {

class ColorAttributeFileTest : public ModelFileFixture {};

// Magic, class id, root part, attribute part (version and changed flag).
constexpr size_t kAttributeEnd = 4 + 2 + 12 + 8;
// The graphic attribute's version follows.
constexpr size_t kGraphicAttributeEnd = kAttributeEnd + 4;

// One row of expectations. make returns a new object that the caller must own. classId is not
// unique, since both halftones carry 790, so name is what tells the rows apart.
struct ColorClass {
  const char* name;
  std::function<GColorAttribute*()> make;
  uint16_t classId;
  int32_t defaultSetting;
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid
// in the loops.
const std::vector<ColorClass>& ColorClasses() {
  static const std::vector<ColorClass> classes = {
      {"GColorMap", [] { return new GColorMap(); }, 791, 15},
      {"GHalftone", [] { return new GHalftone(); }, 790, 40},
      {"GHalftoneEnhanced", [] { return new GHalftoneEnhanced(); }, 790, 40},
      {"GNeutralGrays", [] { return new GNeutralGrays(); }, 798, 70},
      {"GEdgeControl", [] { return new GEdgeControl(); }, 799, 93},
      {"GSRGBColor", [] { return new GSRGBColor(); }, 800, 98},
      {"GSRGBExtension", [] { return new GSRGBExtension(); }, 1202, 100},
  };
  return classes;
}

TEST(ColorAttributeTest, DefaultsClassIdsAndKindsFollowTheClassTable) {
  for (const ColorClass& c : ColorClasses()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GColorAttribute> attribute(c.make());
    EXPECT_EQ(attribute->ClassId(), c.classId);
    EXPECT_EQ(attribute->KindId(), c.classId);
    EXPECT_EQ(attribute->Value(), c.defaultSetting);
    EXPECT_EQ(attribute->Id(), 0);
    // The row's own id and three shared base ids must all be recognised. The literals are wrapped
    // in uint16_t because the list needs one element type.
    for (uint16_t base : {c.classId, uint16_t{754}, uint16_t{753}, uint16_t{751}}) {
      EXPECT_TRUE(attribute->IsDerivedFrom(base));
    }
    // Without a refused id, an IsDerivedFrom that answers true to anything would pass.
    EXPECT_FALSE(attribute->IsDerivedFrom(792));
  }
}

// Records which setter of the peripheral an attribute called.
class SetterRecordingPeripheral : public GPeripheral {
 public:
  uint16_t SetColorMap(GColorMap*) override { return Record("GColorMap"); }
  uint16_t SetHalftone(GHalftone*) override { return Record("GHalftone"); }
  uint16_t SetHalftoneEnhanced(GHalftoneEnhanced*) override { return Record("GHalftoneEnhanced"); }
  uint16_t SetNeutralGrays(GNeutralGrays*) override { return Record("GNeutralGrays"); }
  uint16_t SetEdgeControl(GEdgeControl*) override { return Record("GEdgeControl"); }
  uint16_t SetSRGBColor(GSRGBColor*) override { return Record("GSRGBColor"); }
  uint16_t SetSRGBExtension(GSRGBExtension*) override { return Record("GSRGBExtension"); }

  // Stays empty until a setter runs. The strings handed to Record must match ColorClass::name,
  // because the test compares the two.
  std::string called;

 private:
  // Returns 17 so that the test can tell whether ApplyTo hands the setter's status back unchanged.
  uint16_t Record(const char* setter) {
    called = setter;
    return 17;
  }
};

TEST(ColorAttributeTest, ApplyToCallsTheClassesOwnSetterAndPassesItsStatus) {
  for (const ColorClass& c : ColorClasses()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GColorAttribute> attribute(c.make());
    // A fresh recorder per row, so a name left by the previous row can't hide a missing call.
    SetterRecordingPeripheral peripheral;
    EXPECT_EQ(attribute->ApplyTo(&peripheral), 17);
    EXPECT_EQ(peripheral.called, c.name);
  }
}

TEST(ColorAttributeTest, EquivalenceComparesClassIdAndSettingButNotTheAttributeId) {
  // The temporary unique_ptr lives until the end of the full expression, so the raw pointer stays
  // valid during the call.
  EXPECT_TRUE(GColorMap(20, 1).IsEquivalentTo(std::make_unique<GColorMap>(20, 2).get()));
  EXPECT_FALSE(GColorMap(20, 1).IsEquivalentTo(std::make_unique<GColorMap>(21, 1).get()));
  // Setting and attribute id agree here; class ids 791 and 798 alone make the difference.
  EXPECT_FALSE(GColorMap(20, 1).IsEquivalentTo(std::make_unique<GNeutralGrays>(20, 1).get()));
  // The two halftones share class id 790.
  EXPECT_TRUE(GHalftone(7, 1).IsEquivalentTo(std::make_unique<GHalftoneEnhanced>(7, 3).get()));
}

// The factory keeps the first registration of class id 790, the enhanced halftone's.
TEST_F(ColorAttributeFileTest, StoredPlainHalftoneRestoresAsTheEnhancedOne) {
  std::unique_ptr<OLCollectable> made(OLFactoryCreate(790));
  EXPECT_NE(dynamic_cast<GHalftoneEnhanced*>(made.get()), nullptr);
  EXPECT_EQ(OLFactoryStringIdOf(790), OLStringID("GHalftoneEnhanced"));
  std::unique_ptr<OLCollectable> byName(OLFactoryCreateByStringId(OLStringID("GHalftone")));
  EXPECT_NE(dynamic_cast<GHalftone*>(byName.get()), nullptr);

  GHalftone halftone(7, 12);
  // The plain halftone is saved under class id 790, so the factory's choice for that id decides
  // the restored class, while setting 7 and id 12 survive.
  std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(Save(&halftone)));
  auto* enhanced = dynamic_cast<GHalftoneEnhanced*>(restored.get());
  ASSERT_NE(enhanced, nullptr);
  EXPECT_EQ(enhanced->Value(), 7);
  EXPECT_EQ(enhanced->Id(), 12);
  SetterRecordingPeripheral peripheral;
  enhanced->ApplyTo(&peripheral);
  EXPECT_EQ(peripheral.called, "GHalftoneEnhanced");
}

TEST_F(ColorAttributeFileTest, ColorAttributeStoresItsSettingAfterTheGraphicVersion) {
  GSRGBExtension attribute(-2, 5);
  Bytes bytes = Save(&attribute);
  // 30 bytes up to and including the graphic version, then 4 for this class's own version and 4
  // for the setting: 38.
  ASSERT_EQ(bytes.size(), kGraphicAttributeEnd + 8);
  EXPECT_EQ(bytes.size(), attribute.RecursiveStoredSize());
  // Two little-endian 32-bit numbers: version 1, then the setting. -2 is 0xFFFFFFFE, so its low
  // byte FE comes first.
  const Bytes own(bytes.begin() + kGraphicAttributeEnd, bytes.end());
  EXPECT_EQ(own, (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(ColorAttributeTest, MapToDeviceLooksTheSettingUpInTheClassesValueMap) {
  auto* tree = new MPersistentComposite(1);
  auto* map = new MAssociationList(attr::kHalftoneValueMap);
  // The association's key is the setting and its value is the device's number: 40 gives 3.
  map->Add(new MPersistentAssociation(new GValueAttribute(40, 0), new GValueAttribute(3, 0), 0));
  tree->Add(map);
  const GCountedPtr held(tree);
  EXPECT_EQ(GHalftone(40, 1).MapToDevice(held), 3);
  EXPECT_EQ(GHalftoneEnhanced(40, 1).MapToDevice(held), 3);
  // A setting without an association gives 0, as does the empty tree pointer below.
  EXPECT_EQ(GHalftone(41, 1).MapToDevice(held), 0);
  // The colour map reads another map, which the tree lacks.
  EXPECT_EQ(GColorMap(40, 1).MapToDevice(held), 0);
  EXPECT_EQ(GHalftone(40, 1).MapToDevice(GCountedPtr()), 0);
}

}  // namespace
}  // namespace model::test
