#pragma once

#include <cstdint>

#include "settings/admin/GDMCFeature.h"

// What one physical accessory text is made of: where the administrator keeps it, where
// the settings keep it and the word for "none".
struct DMCAccessorySpec {
  const char16_t* path;
  int32_t attribute;
  const char16_t* noneWord;
  // Whether the accessory's part number also tells which output accessory and stapler
  // are installed.
  bool marksOutputAccessory;
};

// An installed accessory named by the administrator, kept as text in the physical
// settings: the word is the accessory's name, or the "none" word for the empty text. The
// paper-handling device of that name in the printer's bin pool is marked installed.
// Nothing is recorded: the updater re-derives the device configuration after a physical
// change.
class GDMCAccessoryTextFeature : public GDMCFeature {
 public:
  // Texts are kept to this many characters.
  static constexpr size_t kTextCapacity = 127;

  GDMCAccessoryTextFeature(GDMCLibrary& library, GDriver* driver, const DMCAccessorySpec& spec);

  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  int32_t Export(MPersistentObject* tree) override;

 private:
  void MarkOutputAccessory(MPersistentObject& physical, std::u16string_view word) const;

  const DMCAccessorySpec& spec_;
};

template <const DMCAccessorySpec& Description>
class GDMCSpecAccessoryFeature final : public GDMCAccessoryTextFeature {
 public:
  GDMCSpecAccessoryFeature(GDMCLibrary& library, GDriver* driver)
      : GDMCAccessoryTextFeature(library, driver, Description) {}
};

namespace dmc {
extern const DMCAccessorySpec kAccessoryOutputBins;
extern const DMCAccessorySpec kOptionalPaperSources;
}  // namespace dmc

// The output accessory ("physical/AccessoryOutputBins", "NotInstalled" for none) and the
// optional paper sources ("physical/OptionalPaperSources", "None").
using GDMCAccessoryOutputBinsFeature = GDMCSpecAccessoryFeature<dmc::kAccessoryOutputBins>;
using GDMCOptionalPaperSourcesFeature = GDMCSpecAccessoryFeature<dmc::kOptionalPaperSources>;
