#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GAttributeComposite.h"
#include "platform/spooler/DevMode.h"
#include "settings/devmode/GDevModeConverter.h"
#include "settings/devmode/GDevModeLayout.h"

namespace devmode::test {

// A caller's DEVMODE on the heap, exactly as long as its bytes (never shorter than the
// header every DEVMODE has), so that a read past it is caught by the address sanitizer.
class CallerDevMode {
 public:
  explicit CallerDevMode(std::span<const uint8_t> bytes) : size_(std::max(bytes.size(), GDevModeLayout::kHeaderBytes)) {
    storage_ = std::make_unique<uint8_t[]>(size_);
    std::memset(storage_.get(), 0, size_);
    std::memcpy(storage_.get(), bytes.data(), bytes.size());
  }
  [[nodiscard]] const DEVMODEW& Get() const { return *reinterpret_cast<const DEVMODEW*>(storage_.get()); }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> storage_;
};

// The whole DEVMODE a handler hands out.
inline std::vector<uint8_t> CopiedOut(const GDevModeConverter& handler) {
  std::vector<uint8_t> bytes(GDevModeLayout::kTotalSize);
  EXPECT_EQ(handler.CopyOut(reinterpret_cast<DEVMODEW*>(bytes.data())), 1);
  return bytes;
}

inline DEVMODEW& AsDevMode(std::vector<uint8_t>& bytes) { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }

// Only the public part, with dmDriverExtra 0, as an application without the driver has it.
inline std::vector<uint8_t> PublicOnly(std::vector<uint8_t> bytes) {
  bytes.resize(GDevModeLayout::kPublicSize);
  AsDevMode(bytes).dmDriverExtra = 0;
  return bytes;
}

inline uint16_t U16At(std::span<const uint8_t> bytes, size_t at) { return GDevModeLayout::U16(bytes, at); }

inline int16_t ValueIn(GDevModeConverter& handler, int32_t id) {
  return AttributeAccess::ValueOr(handler.GetSettings(), id, -999);
}

inline void Set(GDevModeConverter& handler, int32_t id, int16_t value) {
  ASSERT_TRUE(AttributeAccess::SetValue(handler.GetSettings(), id, value)) << id;
}

}  // namespace devmode::test
