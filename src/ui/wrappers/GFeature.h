#pragma once

#include <cstdint>

class GUIContext;

// The meaning behind a group of controls: reads and writes attributes through the UI
// context's views and says whether the group is available (0 shown and enabled, 1 shown
// and disabled, 2 hidden). Features hold no window state.
class GFeature {
 public:
  static constexpr int16_t kAvailable = 0;
  static constexpr int16_t kDisabled = 1;
  static constexpr int16_t kHidden = 2;
  // The bit of the access flags that denies changing settings.
  static constexpr int kNoPermission = 1;

  explicit GFeature(GUIContext* context) : context_(context) {}
  virtual ~GFeature() = default;
  GFeature(const GFeature&) = delete;
  GFeature& operator=(const GFeature&) = delete;

  virtual int16_t GetState() { return kAvailable; }
  // The sheet's access flags; bit 0 means no permission to change settings.
  virtual int GetAccessFlags();

  // The 16-bit settings value of this id, 0 when absent.
  int16_t GetSettingValue(const int32_t& id) const;
  GUIContext* Context() const { return context_; }

 private:
  GUIContext* context_;
};
