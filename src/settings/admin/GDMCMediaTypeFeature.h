#pragma once

#include "settings/admin/GDMCFeature.h"

class GStringAttribute;

// A media type by its administrator word, stored as the driver's media key: the
// document's media, the media of the pages after a different first page, or the back
// cover's. The document's media also becomes that of the other pages while they share
// the first page's paper. Several words may name one key; the key exports the first.
// The administrator can lock it.
class GDMCMediaTypeFeature final : public GDMCFeature {
 public:
  enum class Mode : uint8_t {
    kDocument,    // MediaType, "printing/MediaType"
    kOtherPages,  // MediaTypeRest, below "printing/UseDiffFirstPageChoice"
    kBackCover,   // BackCoverMediaTypeSetting, below the back-cover choice
  };

  explicit GDMCMediaTypeFeature(GDMCLibrary& library, Mode mode = Mode::kDocument);

  // Imports into the mode's attribute, wherever it is in the tree.
  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  // Exports the mode's attribute found in `composite`.
  int32_t Export(MPersistentObject* composite) override;

 private:
  // Records the key: an entry of the attribute's id already in the list takes it, else a
  // copy of the attribute joins the list.
  static void RecordKey(MPersistentObject* changes, const GStringAttribute& media);

  Mode mode_;
};
