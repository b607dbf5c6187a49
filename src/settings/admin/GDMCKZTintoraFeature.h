#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "settings/admin/GDMCFeature.h"

class GTintoraEnhancedAttribute;
class GTintoraEnhancedAttributeVer2;

// The colour-control mode, and with the manual mode the manual colour options below it:
// neutral greys and halftones of text, graphics and photographs, edge control, and the
// RGB colour (older colour settings) or the sRGB colour of each object type (newer ones).
// The options live as setting bytes in the document options' colour settings object;
// they change only when every required option was read, and all at once.
class GDMCKZTintoraFeature final : public GDMCFeature {
 public:
  // The options' bytes in the order of their features; a byte the settings class does not
  // hold is none.
  using Bytes = std::array<std::optional<uint8_t>, 11>;

  explicit GDMCKZTintoraFeature(GDMCLibrary& library);

  // "Manual" sets the manual mode and reads the options; any other word changes nothing.
  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  // "Manual" with the options the settings hold, or "Automatic".
  int32_t Export(MPersistentObject* tree) override;

  // All the bytes of a settings object; none when a single read fails.
  static std::optional<Bytes> ReadSettings(const GTintoraEnhancedAttribute& settings);
  static std::optional<Bytes> ReadSettings(const GTintoraEnhancedAttributeVer2& settings);
  // All the bytes the object holds; false when a single write fails.
  static bool WriteSettings(GTintoraEnhancedAttribute& settings, const Bytes& bytes);
  static bool WriteSettings(GTintoraEnhancedAttributeVer2& settings, const Bytes& bytes);

 private:
  void ImportManualOptions(MPersistentObject* tree, MPersistentObject* changes);
  void ExportManualOptions(MPersistentObject* tree);
  // Reads every option's word into the bytes; false when a required option is missing.
  bool ReadOptionWords(Bytes& bytes);
};
