/*
 * Converts stored settings objects by a round trip through the settings codec. The two entry
 * points that take an id or a name load the object through the services factory and pass it to
 * ConvertStoredObject, which encodes it, decodes it against freshly created document settings,
 * rebuilds it if it is a quick-set pool, and saves it. Saving is the last step, so a failure
 * before it returns 0 with nothing written.
 */
#include "settings/codec/GStoredObjectUpgrade.h"

#include <string>

#include "driver/GDriver.h"
#include "driver/GOSFactory.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MPersistentObject.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

// The codec's mode in which objects are written against the defaults.
constexpr int kDeltaMode = 1;
// The text flag of the portable text format earlier driver versions stored objects in.
constexpr int kPortableText = 3;

OLWString DecimalText(int32_t id) { return OLWString(std::to_string(id).c_str(), OLWString::ascii); }

}  // namespace

int32_t GStoredObjectUpgrade::UpgradeNamedObject(int32_t id) { return UpgradeNamedObjectByName(DecimalText(id)); }

int32_t GStoredObjectUpgrade::UpgradeNamedObjectByName(const OLWString& name) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return 0;
  return ConvertStoredObject(factory->LoadNamedObject(&driver_, name, kPortableText), name);
}

int32_t GStoredObjectUpgrade::ConvertStoredObject(std::unique_ptr<MPersistentObject> object, const OLWString& name) {
  // The factory is checked here as well because this method is public and can be reached without
  // the loading step.
  GOSFactory* factory = GOSFactory::Instance();
  if (!object || factory == nullptr) return 0;
  std::unique_ptr<MPersistentObject> converted = Convert(*object);
  object.reset();
  if (!converted) return 0;
  if (converted->Id() == kQuicksetPoolId) converted = RebuildQuicksetPool(*converted);
  // An object converted without a name is filed under its id in decimal, so id 360 is stored as
  // "360".
  const OLWString storedName = name.IsEmpty() ? DecimalText(converted->Id()) : name;
  return factory->SaveNamedObject(&driver_, storedName, *converted) ? 1 : 0;
}

std::unique_ptr<MPersistentObject> GStoredObjectUpgrade::Convert(const MPersistentObject& object) {
  GSettingsCodec codec;
  // The stream grows with the object: a stored object of any size converts whole.
  GByteOutStream out;
  // Encoding and decoding must use the same mode, since the bytes hold the object relative to the
  // defaults.
  if (!codec.Encode(object, out, kDeltaMode) || out.Failed()) return nullptr;
  GByteInStream in(out.Bytes());
  GDriver& driver = driver_;
  const GSettingsCodec::DocumentSettingsFactory defaults = [&driver]() -> std::unique_ptr<GAttributeComposite> {
    // The type is tested while the settings pointer still owns the object, so a result of another
    // class is freed on return; ownership moves only after the test has passed.
    std::unique_ptr<MPersistentObject> settings(driver.CreateDocumentSettings());
    if (dynamic_cast<GAttributeComposite*>(settings.get()) == nullptr) return nullptr;
    return std::unique_ptr<GAttributeComposite>(static_cast<GAttributeComposite*>(settings.release()));
  };
  return codec.Decode(in, defaults, kDeltaMode);
}

std::unique_ptr<MPersistentObject> GStoredObjectUpgrade::RebuildQuicksetPool(MPersistentObject& pool) {
  auto rebuilt = std::make_unique<GAttributeComposite>(kQuicksetPoolId);
  (void)driver_.ConvertQuicksetList(pool, *rebuilt);
  return rebuilt;
}
