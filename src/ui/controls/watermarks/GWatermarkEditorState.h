#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MPersistentObject.h"

// What the watermark features of one property sheet share while Watermark Details is
// edited: the copy of a pool record being edited and where the editing stands.
struct GWatermarkEditorState {
  enum EditState : int16_t {
    kNothingChosen = 0,
    kNewCreated = 1,  // "New" was pressed
    kNewTyped = 2,    // a new record's text is being typed
    kExisting = 3,    // a pool record, unchanged
    kExistingChanged = 4,
  };
  // The most records the pool may hold, counting the one being created.
  static constexpr int16_t kLimit = 31;

  int16_t limit = kLimit;
  std::unique_ptr<MPersistentObject> current;
  int16_t editState = kNothingChosen;
};
