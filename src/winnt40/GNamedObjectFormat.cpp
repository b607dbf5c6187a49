/*
 * Turns named settings objects into bytes and back through one shared codec and decides which of
 * them use the compact format, with one mutex guarding both the codec and that decision.
 */
#include "winnt40/GNamedObjectFormat.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

constexpr int kDeltaMode = 1;

// Any missing step on the path, or an attribute of another type, gives 0.
int16_t SelectorOf(MPersistentObject* configuration) {
  if (configuration == nullptr) return 0;
  MPersistentObject* defaults = configuration->FindById(attr::kDefaultSettings);
  MPersistentObject* driverData = defaults ? defaults->FindById(attr::kDriverData) : nullptr;
  auto* format = driverData ? dynamic_cast<GValueAttribute*>(driverData->FindById(attr::kCompactSettingsFormat)) : nullptr;
  return format ? format->Value() : 0;
}

}  // namespace

int16_t GNamedObjectFormat::Selector(MPersistentObject* configuration) {
  if (selector_.load() == kUndecided) {
    std::lock_guard lock(mutex_);
    // Another thread may have decided while this one waited for the lock. Once decided, the
    // configuration argument is no longer read.
    if (selector_.load() == kUndecided) selector_.store(SelectorOf(configuration));
  }
  return selector_.load();
}

bool GNamedObjectFormat::UsesCompactFormat(const OLWString& name, MPersistentObject* configuration) {
  return Selector(configuration) == kCompactSettings && name.CompareWithWString(u"ZIRBinPool") != 0;
}

std::optional<std::vector<BYTE>> GNamedObjectFormat::Encode(const MPersistentObject& object) {
  GByteOutStream stream;
  std::lock_guard lock(mutex_);
  // A stream failure counts as well as the codec's own answer, so a partly written result is not
  // handed out.
  if (!codec_.Encode(object, stream, kDeltaMode) || stream.Failed()) return std::nullopt;
  return stream.Bytes();
}

std::unique_ptr<MPersistentObject> GNamedObjectFormat::Decode(std::span<const BYTE> bytes,
                                                              const GSettingsCodec::DocumentSettingsFactory& defaults) {
  GByteInStream stream(bytes);
  std::lock_guard lock(mutex_);
  return codec_.Decode(stream, defaults, kDeltaMode);
}
