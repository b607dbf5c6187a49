/*
 * Translates between administrator media words and the driver's media keys through one shared row
 * table. The mode picks the attribute and the library path together. Import looks the word up,
 * stores the row's key, records the change and then handles the lock; export walks the same rows
 * from key to word.
 */
#include "settings/admin/GDMCMediaTypeFeature.h"

#include <string_view>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCNameTables.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

struct MediaTypeTarget {
  int32_t attribute;
  const char16_t* path;
};

// Indexed by Mode, so the rows must stay in the order of its enumerators.
constexpr MediaTypeTarget kMediaTypeTargets[] = {
    {attr::kMediaType, u"printing/MediaType"},
    {attr::kMediaTypeRest, u"printing/UseDiffFirstPageChoice/MediaTypeRest"},
    {attr::kBackCoverMediaTypeSetting, u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting"},
};

// The attributes that follow the document's media while the first page's paper is that
// of every page.
constexpr int32_t kMediaTypeFollowers[] = {attr::kMediaTypeRest, attr::kBackCoverMediaTypeSetting};

const MediaTypeTarget& MediaTypeTargetOf(GDMCMediaTypeFeature::Mode mode) {
  return kMediaTypeTargets[static_cast<size_t>(mode)];
}

const DMCNameRow* RowOfWord(std::u16string_view word) {
  for (const DMCNameRow& row : dmc::kMediaTypeRows) {
    if (word == row.word) return &row;
  }
  return nullptr;
}

}  // namespace

GDMCMediaTypeFeature::GDMCMediaTypeFeature(GDMCLibrary& library, Mode mode)
    : GDMCFeature(library, static_cast<uint16_t>(dmc::kMediaTypeRows.size())), mode_(mode) {}

int32_t GDMCMediaTypeFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  const MediaTypeTarget& target = MediaTypeTargetOf(mode_);
  GStringAttribute* media = AttributeAccess::Find<GStringAttribute>(tree, target.attribute);
  if (media == nullptr) return 0;
  GDMCWideBuffer buffer(kWordCapacity);
  // Nothing in the tree has been touched yet, so a word that cannot be read leaves the settings as
  // they were.
  if (!ReadWord(target.path, buffer)) return 0;
  const DMCNameRow* row = RowOfWord(buffer.Text());
  if (row != nullptr) {
    media->SetValue(row->name);
    RecordKey(changes, *media);
    // The default of -1 keeps a missing choice attribute from counting as 0, so the other pages
    // and the back cover follow only when the choice is present and off.
    if (mode_ == Mode::kDocument && AttributeAccess::ValueOr(tree, attr::kUseDiffFirstPageChoice, -1) == 0) {
      for (int32_t id : kMediaTypeFollowers) {
        if (GStringAttribute* follower = AttributeAccess::Find<GStringAttribute>(tree, id)) {
          follower->SetValue(row->name);
          RecordCopy(changes, *follower);
        }
      }
    }
  }
  // An unknown word ends here, before the lock is looked at.
  if (row == nullptr) return 0;
  ImportLock(target.path, attr::kMediaType, tree, true, buffer);
  return 1;
}

int32_t GDMCMediaTypeFeature::Export(MPersistentObject* composite) {
  const MediaTypeTarget& target = MediaTypeTargetOf(mode_);
  const GStringAttribute* media = AttributeAccess::Find<GStringAttribute>(composite, target.attribute);
  if (media == nullptr) return 0;
  const std::string_view key(media->Value().Data(), media->Value().Length());
  for (const DMCNameRow& row : dmc::kMediaTypeRows) {
    // A refused write does not end the search: a later row with the same key offers its word next,
    // and 0 is returned once no row is accepted.
    if (key == row.name && Library().DMCSetExport(target.path, row.word) != 0) return 1;
  }
  return 0;
}

void GDMCMediaTypeFeature::RecordKey(MPersistentObject* changes, const GStringAttribute& media) {
  if (changes == nullptr) return;
  // Updating the entry in place avoids a second one for the same id. An entry of another type
  // fails the cast and is handled as if absent.
  if (auto* recorded = dynamic_cast<GStringAttribute*>(changes->FindById(media.Id()))) {
    recorded->SetValue(media.Value());
    return;
  }
  RecordCopy(changes, media);
}
