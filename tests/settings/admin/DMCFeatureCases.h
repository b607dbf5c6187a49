#pragma once
// Running one feature handler against a configuration the library serves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DMCTestSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "settings/admin/GDMCFeature.h"
#include "settings/admin/GDMCLibrary.h"

namespace dmctest {

using MakeHandler = std::function<std::unique_ptr<GDMCFeature>(GDMCLibrary&)>;

template <class Handler>
MakeHandler Of() {
  return [](GDMCLibrary& library) { return std::make_unique<Handler>(library); };
}

// The DMCSetExport calls of a call record, one "path=word" a line.
std::string ExportsIn(const std::string& calls);

class DMCFeatureTest : public DMCTest {
 protected:
  // Imports with the configuration served; the changes go to `changes`.
  int32_t Import(const MakeHandler& make, const std::string& config);
  // Exports `tree` (the settings tree unless given); `exported` receives the words written.
  int32_t Export(const MakeHandler& make, std::string& exported, const std::string& config = "",
                 MPersistentObject* from = nullptr);
  // The number of entries in the change list and the value recorded for `id` (-32768: none).
  int16_t Recorded(int32_t id) const;
  // The ids of the change list's entries, in order.
  std::vector<int32_t> RecordedIds();
  // The text recorded for `id`, or "(none)".
  std::string RecordedText(int32_t id);

  GAttributeComposite changes{attr::kImportedSettings};
};

}  // namespace dmctest
