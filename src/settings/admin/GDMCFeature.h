#pragma once

#include <cstdint>

#include "settings/admin/GDMCBuffer.h"

class GDMCLibrary;
class GDriver;
class GValueAttribute;
class MPersistentObject;

// One administrator-configuration feature: imports the administrator's option word of its
// feature path into the settings tree (recording every attribute it changes in the change
// list), or exports the tree's value as a word. The updater creates one per feature key,
// calls one operation and deletes it.
class GDMCFeature {
 public:
  // How an imported change enters the change list.
  enum class Recording : uint8_t {
    kCopy,  // a deep copy of the changed attribute
    kNew,   // a new value attribute with the feature's id and the new value
    kNone,  // not recorded
  };

  virtual ~GDMCFeature() = default;
  GDMCFeature(const GDMCFeature&) = delete;
  GDMCFeature& operator=(const GDMCFeature&) = delete;

  // 1 when the administrator's word was recognised and applied to `tree`, else 0. An
  // import that answers 0 leaves the tree and the change list as they were, whichever of
  // its steps refused; one that changed the tree answers 1, so that the updater's books
  // see every change. The change list may be null: then nothing is recorded.
  virtual int32_t Import(MPersistentObject* tree, MPersistentObject* changes) = 0;
  // 1 when a word was handed to the library, else 0.
  virtual int32_t Export(MPersistentObject* tree) = 0;

  uint16_t RowCount() const { return rowCount_; }

  // Word buffers hold this many characters before their NUL unless a feature says less.
  static constexpr size_t kWordCapacity = 254;

 protected:
  GDMCFeature(GDMCLibrary& library, uint16_t rowCount, GDriver* driver = nullptr)
      : library_(library), driver_(driver), rowCount_(rowCount) {}

  GDMCLibrary& Library() const { return library_; }
  GDriver* Driver() const { return driver_; }

  // Makes `path` the current feature and reads its word into `buffer` (refilled first);
  // false, with the buffer untouched, when the library has no such feature.
  bool ReadWord(const char16_t* path, GDMCWideBuffer& buffer);
  // Adds the change to the list as `how` says; a null list records nothing.
  static void Record(MPersistentObject* changes, const GValueAttribute& attribute, Recording how);
  // Adds a deep copy of any attribute to the list; a null list records nothing.
  static void RecordCopy(MPersistentObject* changes, const MPersistentObject& attribute);
  // The value attribute `id` of the settings: inside `part` when the part holds it, else
  // wherever the model keeps it in the tree's own settings (a model may nest a setting in
  // another part than the usual one). The driver data and the extension part hold stored
  // copies (watermarks, quick sets), never the settings, and are not searched.
  [[nodiscard]] static GValueAttribute* SettingIn(MPersistentObject* tree, MPersistentObject* part, int32_t id);
  // SettingIn with the part found by id in the tree (no part: only the tree is searched).
  [[nodiscard]] static GValueAttribute* SettingIn(MPersistentObject* tree, int32_t partId, int32_t id);
  // Marks the feature locked when the library's "lock" attribute of `path` reads TRUE or
  // true. Read only after the import applied the administrator's word: a lock pins the
  // administrator's value, and a refused word leaves the settings, locks included, as they
  // were. Locked: an entry holding `featureId` joins DriverData > LockedFeatures of the tree,
  // unless an equal entry is there already. `exactlyOne` demands the answer 1 of the
  // library, else any non-zero answer serves.
  void ImportLock(const char16_t* path, int32_t featureId, MPersistentObject* tree, bool exactlyOne,
                  GDMCWideBuffer& buffer);

 private:
  GDMCLibrary& library_;
  GDriver* driver_;
  uint16_t rowCount_;
};
