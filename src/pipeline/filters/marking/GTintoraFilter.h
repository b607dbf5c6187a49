#pragma once

#include <cstdint>

#include "model/colour/GColorMap.h"
#include "model/colour/GHalftone.h"
#include "model/core/Persistable.h"
#include "pipeline/GPeripheral.h"

namespace pipeline {
class JobDriver;
}

// Carries the document's colour-control settings into the command stream, so that a
// writer sees them on each object or each page. The settings are read once per
// document, at its start. The persisted level decides the form: level 1 gives every
// text, vector graphic and raster its halftone and colour map by object type (an object
// that has one already keeps it; pre-scaled rasters get none); levels 3 and 4 put one
// whole colour-control attribute on every page start; level 0, or a level this filter
// does not know, switches the filter off for the document.
class GTintoraFilter : public Persistable<GTintoraFilter, GPeripheral> {
 public:
  static constexpr uint16_t kClassId = 1107;
  static constexpr uint32_t kVersion = 3;
  enum Level : int32_t { kOff = 0, kPerObject = 1, kEnhancedPage = 3, kEnhancedPageVer2 = 4 };
  enum ObjectType : int32_t { kText = 0, kGraphics = 1, kPhoto = 2, kPage = 3 };
  static constexpr int32_t kObjectTypes = 3;

  GTintoraFilter() = default;
  GTintoraFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                 const int32_t& id, int32_t level);
  // Copies the peripheral part and the configured level; the document's settings start
  // afresh (a model copied for a driver keeps the chain it was configured with).
  GTintoraFilter(const GTintoraFilter& other) : Persistable(other), level_(other.level_) {}
  GTintoraFilter& operator=(const GTintoraFilter&) = delete;

  uint32_t StoredSize() const override;
  // The peripheral parts and the level.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  GCommandRef ExecuteCommand(const GCommandRef& command) override;
  void MergeCommandState(MPersistentObject*) override {}
  void ApplyChangedAttributes(const int32_t&) override {}
  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t AbortJob(GJobAbort* command) override;

  // Reads the settings of the state once per document; 0.
  virtual uint16_t ReadColorSettings(MPersistentObject* state);
  // Forgets that the settings were read; 0.
  virtual uint16_t ClearColorSettings();

  int32_t TintoraLevel() const { return level_; }
  // The level documents get from the next document start on (what a model configures).
  void SetTintoraLevel(int32_t level) { level_ = level; }
  bool SettingsRead() const { return read_ != 0; }

 private:
  friend class PersistablePart<GTintoraFilter, GPeripheral>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // One object type's halftone and colour map for level 1.
  struct ObjectSettings {
    int32_t halftone = GHalftone::kDefaultSetting;
    int32_t colorMap = GColorMap::kDefaultSetting;
  };
  // The page attribute's tables per object type (kinds 0, 1 and 3) and the page's own
  // values (kinds 2 and 3 of object type 3), for levels 3 and 4.
  struct PageSettings {
    uint8_t colorMap[kObjectTypes] = {};
    uint8_t halftone[kObjectTypes] = {};
    uint8_t extension[kObjectTypes] = {};
    uint8_t pageKind2 = 0;
    uint8_t pageKind3 = 0;
  };

  void ReadObjectSettings(MPersistentObject* state);
  void ReadPageSettings(MPersistentObject* state);
  // The per-object attributes for the command's class at level 1; false when it gets none.
  bool ObjectSettingsFor(uint16_t classId, ObjectSettings& settings) const;
  static void AttachObjectSettings(GCommand& command, const ObjectSettings& settings);
  void AttachPageSettings(GCommand& pageStart) const;

  pipeline::JobDriver* driver_ = nullptr;
  int32_t level_ = kOff;
  int32_t read_ = 0;
  ObjectSettings objects_[kObjectTypes];
  PageSettings page_;
};

extern template class PersistablePart<GTintoraFilter, GPeripheral>;
