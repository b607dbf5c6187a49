#pragma once

#include <cstddef>
#include <string>

#include "Report.h"

// Watches the property sheets the module shows while a document prints: a sheet shown
// during a document event is the manual-duplex prompt (the printing application opens no
// sheet of its own). Nobody plays the user, so the prompt is closed as soon as it is open.
class PromptWatch {
 public:
  PromptWatch();

  // Notes the sheets shown since the last call as shown during `event`.
  void After(const char* event);
  // {"manual-duplex prompt": "shown at EVENT, page ..."} for each prompt, or nothing.
  void AddTo(Report::Value& result) const;

 private:
  size_t seen_;
  Report::Value shown_;
};
