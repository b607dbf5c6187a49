// The page filters as a printer model configures them: a chain of every filter in one
// peripheral composite, some with configured fields, copied and restored the ways the
// driver copies its model.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/core/GCountedPtr.h"
#include "ol/persistence/OLFactory.h"
#include "pipeline/filters/marking/GTintoraFilter.h"
#include "pipeline/filters/spooling/GManualDuplexFilter.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "../PipelineFiles.h"

namespace pipeline::test {
namespace {

const char* const kChainFilterClasses[] = {
    "GAAFilter1",       "GTintoraFilter",        "GReducingFilter", "WGWatermarkFilter",
    "GScalePageFilter", "GFitToSizeFilter",      "GEmulateMarginsFilter", "GBookletFilter",
    "GNupFilter",       "GSymetricalDuplexFilter", "GLetterheadFilter", "GBackCoverFilter",
    "GReverseFilter",   "GManualDuplexFilter",   "GCopyPageFilter", "GAAFilter2"};

// Every filter in chain order; the colour control at the per-object level and the manual
// duplex with a reinsertion tray of its own, as a model configures them.
std::unique_ptr<GPeripheralComposite> ConfiguredChain() {
  auto chain = std::make_unique<GPeripheralComposite>(attr::kDriverModel);
  for (const char* name : kChainFilterClasses) {
    const std::string className(name);
    if (className == "GTintoraFilter") {
      chain->Add(new GTintoraFilter(OLCString("Colour control"), nullptr, nullptr, 0, GTintoraFilter::kPerObject));
    } else if (className == "GManualDuplexFilter") {
      chain->Add(new GManualDuplexFilter(4));
    } else {
      chain->Add(dynamic_cast<MPersistentObject*>(OLFactoryCreateByStringId(OLStringID(name))));
    }
  }
  return chain;
}

std::vector<GPeripheral*> ChildrenOf(const GPeripheralComposite& chain) {
  std::vector<GPeripheral*> children;
  const MCountedPtrVector& held = chain.ConfiguredChildren().Children();
  for (int32_t i = 0; i < held.Count(); ++i) children.push_back(dynamic_cast<GPeripheral*>(held.At(i)->Target()));
  return children;
}

class FilterChainCopyTest : public PipelineFileTest {
 protected:
  // The copy holds as many filters as the original, each its own object; taken out of
  // their chains (a filter lists the composite it belongs to), each equals its original.
  static void ExpectSameFilters(GPeripheralComposite& original, GPeripheralComposite& copy) {
    const std::vector<GPeripheral*> originals = ChildrenOf(original);
    const std::vector<GPeripheral*> copies = ChildrenOf(copy);
    ASSERT_EQ(copies.size(), originals.size());
    std::vector<GCountedPtr> held;
    for (size_t i = 0; i < originals.size(); ++i) {
      ASSERT_NE(copies[i], nullptr);
      EXPECT_NE(copies[i], originals[i]);
      held.emplace_back(originals[i]);
      held.emplace_back(copies[i]);
    }
    original.RemoveAll();
    copy.RemoveAll();
    for (size_t i = 0; i < originals.size(); ++i) {
      SCOPED_TRACE(kChainFilterClasses[i]);
      EXPECT_TRUE(copies[i]->IsEquivalentTo(originals[i]));
    }
  }
};

TEST_F(FilterChainCopyTest, ADeepCopyKeepsEveryFilterAsConfigured) {
  const std::unique_ptr<GPeripheralComposite> chain = ConfiguredChain();
  ASSERT_EQ(ChildrenOf(*chain).size(), std::size(kChainFilterClasses));
  const std::unique_ptr<GPeripheralComposite> copy(dynamic_cast<GPeripheralComposite*>(chain->DeepCopy()));
  ASSERT_NE(copy, nullptr);
  auto* tintora = dynamic_cast<GTintoraFilter*>(ChildrenOf(*copy)[1]);
  ASSERT_NE(tintora, nullptr);
  EXPECT_EQ(tintora->TintoraLevel(), GTintoraFilter::kPerObject);
  auto* duplex = dynamic_cast<GManualDuplexFilter*>(ChildrenOf(*copy)[13]);
  ASSERT_NE(duplex, nullptr);
  EXPECT_EQ(duplex->ReinsertionTray(), 4);
  ExpectSameFilters(*chain, *copy);
}

TEST_F(FilterChainCopyTest, ARestoredChainIsTheConfiguredOne) {
  const std::unique_ptr<GPeripheralComposite> chain = ConfiguredChain();
  const std::unique_ptr<GPeripheralComposite> restored(Restore<GPeripheralComposite>(Save(chain.get())));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Save(restored.get()), Save(chain.get()));
  ExpectSameFilters(*chain, *restored);
}

// The copy constructor is what a deep copy of a single filter runs: the colour control's
// level is configuration, not document state, and survives it; a filter of another level
// is not taken for the same.
TEST_F(FilterChainCopyTest, TheColourControlCopyKeepsItsLevelAndComparesByIt) {
  const GTintoraFilter enhanced(OLCString("Colour control"), nullptr, nullptr, 0, GTintoraFilter::kEnhancedPageVer2);
  const std::unique_ptr<MPersistentObject> copy(enhanced.DeepCopy());
  auto* copied = dynamic_cast<GTintoraFilter*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->TintoraLevel(), GTintoraFilter::kEnhancedPageVer2);
  EXPECT_TRUE(copied->IsEquivalentTo(&enhanced));
  const GTintoraFilter perObject(OLCString("Colour control"), nullptr, nullptr, 0, GTintoraFilter::kPerObject);
  EXPECT_FALSE(perObject.IsEquivalentTo(&enhanced));
}

}  // namespace
}  // namespace pipeline::test
