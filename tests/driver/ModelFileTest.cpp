/*
 * Checks that loading a model file splits the saved root composite into the driver model and its
 * mapping lists, each under its own id. Root builds the objects, Save writes them to the sandbox
 * file, and ModelFile::Load reads them back into ModelParts. The refusal cases each prepare the
 * file differently and expect a false answer, a reason and no parts.
 */
#include "driver/ModelFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GResourceMapping.h"
#include "ol/collections/OLCollectableAssociation.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GPeripheralProxy.h"
#include "platform/files/CRuntimeFiles.h"
#include "support/SandboxFileTest.h"

namespace driver {
namespace {

class ModelFileTest : public plat::test::SandboxFileTest {
 protected:
  // A root with a driver model peripheral and the mapping lists of the given ids.
  static std::unique_ptr<MPersistentComposite> Root(std::initializer_list<int32_t> lists) {
    auto root = std::make_unique<MPersistentComposite>(0);
    auto* model = new GPeripheralProxy();
    model->SetId(attr::kDriverModel);
    root->Add(model);
    for (int32_t id : lists) {
      // Each list gets one mapping, which the first test finds again by the PDL id 26 after the
      // trip through the file.
      auto* list = new GResourceMappingList(id);
      (void)list->AddUniquePdlId(new GResourceMapping(0, 9, 26, 0));
      root->Add(list);
    }
    return root;
  }

  void Save(const MPersistentObject& root) {
    OLBinaryFile file(path_.c_str(), "wb+");
    OLSaveObjectToFile(file, &root);
    // Closing writes out what is still buffered, so its result counts as part of the save. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(file.Close());
  }
};

TEST_F(ModelFileTest, TakesTheModelAndTheThreeListsOutOfTheRoot) {
  Save(*Root({attr::kDriverSideData, attr::kOSTrayMap, attr::kDriverResourceMap}));
  ModelParts parts;
  std::string why;
  ASSERT_TRUE(ModelFile::Load(path_.c_str(), parts, why)) << why;
  ASSERT_NE(parts.model, nullptr);
  EXPECT_EQ(parts.model->Id(), attr::kDriverModel);
  ASSERT_NE(parts.paperMappings, nullptr);
  EXPECT_EQ(parts.paperMappings->Id(), attr::kDriverSideData);
  ASSERT_NE(parts.sourceMappings, nullptr);
  EXPECT_EQ(parts.sourceMappings->Id(), attr::kOSTrayMap);
  ASSERT_NE(parts.optionMappings, nullptr);
  EXPECT_NE(parts.optionMappings->FindByPdlId(26), nullptr);
}

TEST_F(ModelFileTest, AMissingOptionListBecomesAnEmptyOne) {
  Save(*Root({attr::kDriverSideData}));
  ModelParts parts;
  std::string why;
  ASSERT_TRUE(ModelFile::Load(path_.c_str(), parts, why)) << why;
  ASSERT_NE(parts.optionMappings, nullptr);
  EXPECT_EQ(parts.optionMappings->Id(), attr::kDriverResourceMap);
  EXPECT_EQ(parts.optionMappings->Count(), 0);
  // Missing source mappings stay null without failing the load, unlike the option list, which is
  // replaced by an empty one. Users of the parts have to allow for that null.
  EXPECT_EQ(parts.sourceMappings, nullptr);
}

// A file that is missing, damaged or holds parts of other classes is refused with a
// reason, and no part is handed over.
TEST_F(ModelFileTest, RefusesFilesWhosePartsAreMissingOrOfOtherClasses) {
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"no file", [] {}},
      {"empty file", [this] { WriteFileBytes({}); }},
      {"cut short",
       [this] {
         Save(*Root({attr::kDriverSideData}));
         auto bytes = FileBytes();
         // The first half keeps a valid beginning, so reading starts normally and then runs out of
         // data.
         bytes.resize(bytes.size() / 2);
         WriteFileBytes(bytes);
       }},
      {"no driver model", [this] { Save(MPersistentComposite(0)); }},
      {"driver model not a peripheral",
       [this] {
         MPersistentComposite root(0);
         // The id is right and only the class is wrong, so a lookup by id alone would not refuse
         // this file.
         root.Add(new GAttributeComposite(attr::kDriverModel));
         Save(root);
       }},
      // The association holds its key and value by plain references: unless the restore
      // itself refuses the root, the model it read would be left to nobody.
      {"root no model object",
       [this] {
         auto model = Root({attr::kDriverSideData});
         // The association only refers to the composite, so the local model must stay alive until
         // the save is done.
         const OLCollectableAssociation root(model.get(), nullptr);
         OLBinaryFile file(path_.c_str(), "wb+");
         OLSaveObjectToFile(file, &root);
         ASSERT_TRUE(file.Close());
       }},
      {"paper mappings of another class",
       [this] {
         // The driver model in this root is sound. The checks below therefore also show that a
         // part already found is not handed over when a later one is refused.
         auto root = Root({});
         root->Add(new GValueAttribute(1, attr::kDriverSideData));
         Save(*root);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)plat::remove(path_.c_str());
    // The file of the case before has just been removed, so that "no file" really finds none and
    // no case reads another's bytes.
    c.write();
    ModelParts parts;
    std::string why;
    EXPECT_FALSE(ModelFile::Load(path_.c_str(), parts, why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(parts.model, nullptr);
    EXPECT_EQ(parts.paperMappings, nullptr);
    EXPECT_EQ(parts.sourceMappings, nullptr);
    EXPECT_EQ(parts.optionMappings, nullptr);
  }
}

}  // namespace
}  // namespace driver
