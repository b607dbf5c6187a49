#pragma once
// The fixture of the driver base's tests: a driver holding the Z410c model as modelgen
// builds it from its description, with the description's default settings.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DriverDoubles.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GPaperHandlingDevice.h"
#include "support/WorldTest.h"

namespace driver::test {

struct Text {
  int32_t id;
  const char* value;
};

// A physical settings composite (365) of values and strings.
inline GAttributeComposite* Physical(std::initializer_list<std::pair<int32_t, int16_t>> values,
                              std::initializer_list<Text> texts = {}) {
  auto* physical = new GAttributeComposite(attr::kPhysicalSettings);
  for (const auto& [id, value] : values) physical->Add(new GValueAttribute(value, id));
  for (const Text& text : texts) physical->Add(new GStringAttribute(text.value, text.id));
  return physical;
}

class Z410DriverTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    driver_ = std::make_unique<TestDriver>(&services_, std::make_unique<FakeExtensions>(&extensionCalls_));
    std::string problems;
    ASSERT_TRUE(LoadZ410Model("z410c", *driver_, problems)) << problems;
    driver_->SetDefaultSettings(Z410DefaultSettings(*driver_).release());
  }

  std::optional<int16_t> Value(int32_t id) { return AttributeAccess::Value(driver_->GetConfiguration(), id); }

  GPaperHandlingDevice* Device(const char* name) {
    std::unique_ptr<MCountedPtrIterator> devices(driver_->GetBinPool()->NewIterator());
    while (devices->Advance()) {
      auto* device = dynamic_cast<GPaperHandlingDevice*>(devices->Current());
      if (device != nullptr && device->Name().CompareWithCString(name) == 0) return device;
    }
    return nullptr;
  }

  // Applies the physical settings (a composite of id 365, given to the driver directly).
  void Apply(GAttributeComposite* physical) {
    std::unique_ptr<GAttributeComposite> held(physical);
    ASSERT_EQ(driver_->LoadTrayBinMaps(held.get()), 1);
  }

  FakeServices services_;
  std::vector<std::string> extensionCalls_;
  std::unique_ptr<TestDriver> driver_;
};

}  // namespace driver::test
