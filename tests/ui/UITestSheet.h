#pragma once
// A sheet for the UI framework's tests: document settings and device attributes as
// plain composites, the test program as resource module, and a record of the page
// messages the host's hook would see.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "ui/context/GUISheetLink.h"

namespace ui::test {

// Settings ids the tests edit.
inline constexpr int32_t kDuplexId = 5001;
inline constexpr int32_t kPaperId = 5002;
inline constexpr int32_t kCopiesId = 5003;
inline constexpr int32_t kStapleId = 5004;
inline constexpr int32_t kNoticeId = 5005;
inline constexpr int32_t kNameId = 5006;
// The device's range of copies.
inline constexpr int32_t kCopiesRangeId = 5101;
// Paper values.
inline constexpr int16_t kPlain = 0;
inline constexpr int16_t kLabels = 1;
inline constexpr int16_t kTransparency = 2;

class TestSheet : public GUISheetLink {
 public:
  TestSheet();
  ~TestSheet() override;

  MPersistentObject* Settings() override { return settings_; }
  void SetSettings(MPersistentObject* settings) override;
  MPersistentObject* DeviceAttributes() override { return device_.get(); }
  uint32_t AccessFlags() const override { return accessFlags; }
  MPersistentObject* CreateDocumentSettings() override;
  GResourceMappingList* PaperMappings() override { return paperMappings; }
  GResourceMappingList* SourceMappings() override { return sourceMappings; }
  int32_t FindMediaForSettings(MPersistentObject*, int16_t) override { return 0; }
  int32_t LoadTrayBinMaps(MPersistentObject*) override { return 1; }
  GDriver* Driver() override { return nullptr; }
  HINSTANCE ResourceModule() override { return nullptr; }
  void OnPageMessage(HWND, UINT message, WPARAM, LPARAM) override { hookMessages.push_back(message); }

  // The settings' value of this id (-1 when absent).
  int16_t Value(int32_t id) const;

  GAttributeComposite& Device() { return *device_; }

  uint32_t accessFlags = 0;
  GResourceMappingList* paperMappings = nullptr;
  GResourceMappingList* sourceMappings = nullptr;
  std::vector<UINT> hookMessages;

 private:
  MPersistentObject* settings_;
  std::unique_ptr<GAttributeComposite> device_;
};

}  // namespace ui::test
