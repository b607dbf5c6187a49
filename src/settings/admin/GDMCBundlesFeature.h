#pragma once

#include "settings/admin/GDMCFeature.h"

// The printer model bundle: the administrator's word names a bundle of the configuration,
// whose document settings the driver assigns into the tree. Run by the updater before the
// other physical features, never through a feature key.
class GDMCBundlesFeature final : public GDMCFeature {
 public:
  GDMCBundlesFeature(GDMCLibrary& library, GDriver* driver);

  // 1 when the word names a bundle of the table, whatever the driver found for it.
  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  int32_t Export(MPersistentObject* tree) override;
};
