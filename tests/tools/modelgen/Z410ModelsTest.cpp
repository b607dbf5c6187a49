#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "DataFile.h"
#include "DescriptionSet.h"
#include "Diagnostics.h"
#include "ModelBuilder.h"
#include "ModelCompiler.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "ol/persistence/OLFactory.h"
#include "pipeline/filters/marking/GTintoraFilter.h"
#include "pipeline/peripherals/GPrinter.h"
#include "ModelgenTestSupport.h"
#include "support/BuildPaths.h"

namespace modelgen::test {
namespace {

using Z410ModelsTest = ModelgenTest;

// The printer's peripheral classes of the pipeline, which the models name; until they
// are registered a model may report them as unknown, and nothing else.
const std::set<std::string> kAwaitedClasses{"GPeripheralComposite", "GPrinter", "GPJL"};

bool IsAwaitedClass(const Diagnostics::Entry& entry) {
  for (const std::string& name : kAwaitedClasses) {
    if (entry.message.starts_with("unknown class \"" + name + "\"")) return true;
  }
  return false;
}

// Builds the attribute set and default state of every peripheral the model names, so that
// what the awaited classes will hold is checked already.
void BuildPeripheralParts(const nlohmann::json& value, const Location& at, ModelBuilder& builder) {
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) BuildPeripheralParts(value[i], at.Below(i), builder);
    return;
  }
  if (!value.is_object()) return;
  auto className = value.find("class");
  if (className != value.end() && className->is_string() && kAwaitedClasses.contains(className->get<std::string>())) {
    for (const char* member : {"attributes", "defaultState"}) {
      if (value.contains(member)) (void)builder.BuildNode(value[member], at.Below(member));
    }
  }
  for (const auto& [name, member] : value.items()) BuildPeripheralParts(member, at.Below(name), builder);
}

TEST_F(Z410ModelsTest, EveryModelDescriptionIsValid) {
  const std::filesystem::path folder = std::filesystem::path(::test::TestSourceDir()) / "../resources/models";
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    ++models;
    SCOPED_TRACE(entry.path().string());
    Diagnostics diagnostics;
    (void)ModelCompiler::Compile(entry.path(), diagnostics);
    DescriptionSet description;
    ASSERT_TRUE(description.Load(entry.path(), diagnostics));
    ModelBuilder builder(description, diagnostics);
    (void)builder.Build();
    BuildPeripheralParts(*description.Root().value, description.Root().location, builder);
    for (const Diagnostics::Entry& problem : diagnostics.Entries()) {
      EXPECT_TRUE(IsAwaitedClass(problem)) << problem.location.path << ": " << problem.message;
    }
  }
  EXPECT_EQ(models, 2);
}

// The class names of the driver model's children, in chain order.
std::vector<std::string> DriverModelChainOf(MPersistentObject& model) {
  std::vector<std::string> names;
  auto* driverModel = dynamic_cast<GPeripheralComposite*>(model.FindById(attr::kDriverModel));
  if (driverModel == nullptr) return names;
  const MCountedPtrVector& children = driverModel->ConfiguredChildren().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    names.emplace_back(OLFactoryStringIdOf(children.At(i)->Target()->ClassId()).Data());
  }
  return names;
}

// Every model, the test models that carry the other writers and the manual-duplex test
// models print through the page filters in the decided order ahead of the printer, with
// the colour control per object (the models' colour settings are per object type), the
// writer and its tray map, and the PJL device with its bin map; the configuration names
// the writer's language.
TEST_F(Z410ModelsTest, TheModelsPrintThroughThePageFiltersAndTheirWriter) {
  const std::filesystem::path source(::test::TestSourceDir());
  const struct {
    std::filesystem::path description;
    const char* writer;
    const char* pdlName;
  } models[] = {
      {source / "../resources/models/z410.json", "GCheetah", "PCL XL"},
      {source / "../resources/models/z410c.json", "GCheetah", "PCL XL"},
      {source / "fixtures/models/z410ps.json", "GPostScript", "PostScript"},
      {source / "fixtures/models/z410pcl5.json", "GPcl5e", "PCL 5"},
      {source / "fixtures/models/z410md.json", "GCheetah", "PCL XL"},
      {source / "fixtures/models/z410mdplain.json", "GCheetah", "PCL XL"},
  };
  const std::vector<std::string> chain{
      "GAAFilter1",        "GTintoraFilter",  "GReducingFilter",  "WGWatermarkFilter",
      "GScalePageFilter",  "GFitToSizeFilter", "GEmulateMarginsFilter", "GBookletFilter",
      "GNupFilter",        "GSymetricalDuplexFilter", "GLetterheadFilter", "GBackCoverFilter",
      "GReverseFilter",    "GManualDuplexFilter", "GCopyPageFilter", "GAAFilter2",
      "GPrinter"};
  for (const auto& model : models) {
    SCOPED_TRACE(model.description.string());
    Diagnostics diagnostics;
    const Bytes bytes = ModelCompiler::Compile(model.description, diagnostics);
    ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Text();
    std::string why;
    std::unique_ptr<MPersistentObject> restored = DataFile::Restore(bytes, why);
    ASSERT_NE(restored, nullptr) << why;
    EXPECT_EQ(DriverModelChainOf(*restored), chain);
    auto* tintora = dynamic_cast<GTintoraFilter*>(restored->FindByClassId(GTintoraFilter::kClassId));
    ASSERT_NE(tintora, nullptr);
    EXPECT_EQ(tintora->TintoraLevel(), GTintoraFilter::kPerObject);

    auto* printer = dynamic_cast<GPrinter*>(restored->FindById(attr::kPrinter));
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(printer->PageDescriptionDevice(), nullptr);
    EXPECT_STREQ(OLFactoryStringIdOf(printer->PageDescriptionDevice()->ClassId()).Data(), model.writer);
    EXPECT_NE(printer->PageDescriptionDevice()->GetAttributes()->FindById(attr::kPDLTrayMap), nullptr);
    ASSERT_NE(printer->PJLDevice(), nullptr);
    EXPECT_NE(printer->PJLDevice()->GetAttributes()->FindById(attr::kPJLBinMap), nullptr);
    const auto* pdlName = dynamic_cast<const GStringAttribute*>(printer->GetAttributes()->FindById(attr::kPDLName));
    ASSERT_NE(pdlName, nullptr);
    EXPECT_STREQ(pdlName->Value().Data(), model.pdlName);
  }
}


// The models' pool lists each size upright and holds it also turned a quarter and three
// quarters, at every resolution: a landscape page or a turned n-up sheet finds its medium
// by code, rotation and resolution. No size is held at a half turn: that would offer
// portrait pages rotated by 180 degrees.
TEST_F(Z410ModelsTest, ThePoolHoldsEveryUprightMediumAtEachTurn) {
  const std::filesystem::path description =
      std::filesystem::path(::test::TestSourceDir()) / "../resources/models/z410.json";
  Diagnostics diagnostics;
  const Bytes bytes = ModelCompiler::Compile(description, diagnostics);
  ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Text();
  std::string why;
  std::unique_ptr<MPersistentObject> restored = DataFile::Restore(bytes, why);
  ASSERT_NE(restored, nullptr) << why;
  auto* printer = dynamic_cast<GPrinter*>(restored->FindById(attr::kPrinter));
  ASSERT_NE(printer, nullptr);
  auto* pool = dynamic_cast<GMediaPool*>(printer->GetAttributes()->FindById(attr::kMediaPool));
  ASSERT_NE(pool, nullptr);
  const int32_t count = pool->Children().Count();
  ASSERT_EQ(count % 3, 0);
  for (int32_t i = 0; i < count / 3; ++i) {
    const auto* upright = static_cast<const GMedia*>(pool->Children().At(i)->Target());
    ASSERT_EQ(upright->Rotation(), 0) << "the upright media come first";
    SCOPED_TRACE(std::string(upright->Name().Data()) + " at " + std::to_string(upright->XResolution()));
    EXPECT_EQ(pool->FindByCode(upright->MediaCode(), 180, upright->XResolution()), nullptr);
    for (const int32_t turn : {90, 270}) {
      const GMedia* turned = pool->FindByCode(upright->MediaCode(), turn, upright->XResolution());
      ASSERT_NE(turned, nullptr) << turn;
      EXPECT_EQ(turned->Size(), GPoint(upright->Size().y, upright->Size().x)) << turn;
      EXPECT_EQ(turned->PrintableExtent(), GPoint(upright->PrintableExtent().y, upright->PrintableExtent().x));
      EXPECT_EQ(turned->PrintableOrigin(), upright->PrintableOrigin()) << "the margins are even";
      EXPECT_EQ(turned->Name().CompareWithString(upright->Name()), 0);
    }
  }
}

}  // namespace
}  // namespace modelgen::test
