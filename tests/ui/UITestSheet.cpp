/*
 * Builds a sheet whose settings and device attributes live in memory, so that page code can find
 * values by id and change them without a real document. The sheet owns its current settings tree,
 * which SetSettings and the destructor delete, while CreateDocumentSettings hands out a fresh tree
 * that the sheet does not keep.
 */
#include "UITestSheet.h"

#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"

namespace ui::test {

namespace {

constexpr int32_t kSettingsRootId = 360;

GAttributeComposite* NewSettings() {
  auto* settings = new GAttributeComposite(kSettingsRootId);
  settings->Add(new GValueAttribute(0, kDuplexId));
  settings->Add(new GValueAttribute(kPlain, kPaperId));
  settings->Add(new GValueAttribute(1, kCopiesId));
  settings->Add(new GValueAttribute(0, kStapleId));
  settings->Add(new GValueAttribute(1, kNoticeId));
  settings->Add(new GStringAttribute("Report", kNameId));
  return settings;
}

}  // namespace

TestSheet::TestSheet() : settings_(NewSettings()), device_(std::make_unique<GAttributeComposite>(0)) {
  device_->Add(new GRangeAttribute(1, 99, 1, 1, kCopiesRangeId));
}

TestSheet::~TestSheet() { delete settings_; }

// Takes ownership of the passed tree and frees the old one, so pointers got from Settings() before
// the call are no longer valid.
void TestSheet::SetSettings(MPersistentObject* settings) {
  delete settings_;
  settings_ = settings;
}

MPersistentObject* TestSheet::CreateDocumentSettings() { return NewSettings(); }

int16_t TestSheet::Value(int32_t id) const {
  // An attribute that is not a GValueAttribute counts as absent too, because the cast then gives
  // null.
  const auto* value = dynamic_cast<const GValueAttribute*>(settings_->FindById(id));
  return value != nullptr ? value->Value() : -1;
}

}  // namespace ui::test
