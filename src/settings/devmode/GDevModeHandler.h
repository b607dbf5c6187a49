#pragma once

#include <cstdint>
#include <string>

#include "settings/devmode/GDevModeConverter.h"

// The DEVMODE handler: the public fields of the driver's DEVMODE derived from the settings
// and merged back into them, their validation and defaults, the host and device
// corrections of colour and collation, and the print-quality and media-type tables.
class GDevModeHandler : public GDevModeConverter {
 public:
  // ValidatePublic modes: stop at the first invalid field, or check every field.
  static constexpr int kStopAtFirst = 1;
  static constexpr int kCheckAll = 0;

  explicit GDevModeHandler(GDevModeDriver& driver);
  GDevModeHandler(const GDevModeHandler& other) = default;
  GDevModeHandler& operator=(const GDevModeHandler&) = delete;
  ~GDevModeHandler() override;

  void Bind(GDevModeDriver& driver) override;
  [[nodiscard]] int SettingsToPublic(GAttributeComposite& settings, DEVMODEW& devMode) override;
  void PublicToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) override;

  [[nodiscard]] std::u16string GetDeviceName() const;
  void FixColor();
  void FixCollate();
  [[nodiscard]] virtual uint16_t SpecVersion() const = 0;
  [[nodiscard]] virtual uint16_t DriverVersion() const { return GDevModeLayout::kDriverVersion; }
  // 1 when every checked field of the caller's record is valid; the flags of the invalid
  // fields go to `invalid`. Fields past the record's dmSize are not read.
  [[nodiscard]] int ValidatePublic(const DEVMODEW& devMode, int mode, DWORD& invalid);
  // True when the printer prints on both sides: its duplexing unit is installed, or it
  // offers manual duplex (the configuration as the printer's installed options left it).
  [[nodiscard]] bool CanPrintDuplex() const;
  // True when the caller's record asks for two-sided printing and the printer cannot print
  // it. Fields past the record's dmSize are not read.
  [[nodiscard]] bool AsksForDuplexItCannotPrint(const DEVMODEW& devMode) const;
  // True when the caller's record has the own sizes and the same bytes.
  [[nodiscard]] bool IsSameDevMode(const DEVMODEW& devMode) const;
  [[nodiscard]] bool IsEmfDatatype() const { return emf_; }
  virtual void SetDefaults();
  // The resolution (and bits per pixel) of a quality code; with settings given, an entry of
  // the resolution table also writes its later attributes there. 1 when found.
  [[nodiscard]] int QualityToResolution(GAttributeComposite* settings, int16_t code, int16_t& x, int16_t& y,
                                        int16_t& bits);
  [[nodiscard]] int ResolutionToQuality(GAttributeComposite& settings, int16_t x, int16_t y, int16_t& code);
  // A form name is valid when it is not empty and ends within its 32 characters.
  [[nodiscard]] virtual bool IsFormNameValid(const DEVMODEW& devMode);
  // The reserved query beside the form-name check: no handler answers it yet.
  [[nodiscard]] virtual int ReservedAnswer() const { return 0; }
  [[nodiscard]] int MediaTypeCodeToName(int16_t code, std::string& name);
  [[nodiscard]] int MediaTypeNameToCode(const std::string& name, int16_t& code);

  [[nodiscard]] int16_t GetTimeOffset() const;
  void SetTimeOffset(int16_t minutes);
  [[nodiscard]] uint32_t GetReservedValue() const;
  void SetReservedValue(uint32_t value);

  // The form name of a record, up to its first 0 and never past its 32 characters.
  [[nodiscard]] static std::u16string FormNameOf(const DEVMODEW& devMode);
  static void PutName(WCHAR (&field)[32], const std::u16string& name);

 protected:
  void MergePublicFields(const DEVMODEW& publicPart, GAttributeComposite& settings) override;
  void SetEmfDatatype(bool emf) { emf_ = emf; }

 private:
  struct Limits {
    int16_t minWidth = 0;
    int16_t maxWidth = 0x7FFF;
    int16_t minLength = 0;
    int16_t maxLength = 0x7FFF;
  };
  using Check = DWORD (GDevModeHandler::*)(const DEVMODEW&);

  [[nodiscard]] MPersistentObject* Configuration() const;
  [[nodiscard]] int16_t ConfigValue(int32_t id, int16_t otherwise) const;
  [[nodiscard]] int16_t ColorCapable(GAttributeComposite& settings) const;
  // Whether the printer keeps the option as installed (physical settings' id), else what the
  // configuration's id says.
  [[nodiscard]] bool IsInstalled(int32_t physicalId, int32_t configurationId) const;
  [[nodiscard]] bool HasCollationUnit() const;
  // Whether the driver prints collated copies: the printer's collation unit makes them, or
  // the output chain makes whole sets on the host.
  [[nodiscard]] bool CanCollate() const;
  [[nodiscard]] Limits CustomSizeLimits();
  [[nodiscard]] bool TenthsOfMillimetre(int16_t mediaCode, int16_t resolutionX, int16_t resolutionY,
                                        bool configuredPool, int16_t& width, int16_t& length);

  void OrientationToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  void PaperToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  void SourceToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  void ResolutionToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  void ColorToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  static void IcmToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  static void DuplexToPublic(GAttributeComposite& settings, DEVMODEW& devMode);
  void CollateToPublic(GAttributeComposite& settings, DEVMODEW& devMode);

  void OrientationToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  void SourceToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  void ResolutionToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  void BitsAndLevelToSettings(MPersistentObject& resolution, int16_t x, int16_t y);
  void PaperToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  void ColorToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  static void IcmToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  void DuplexToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);
  void CollateToSettings(const DEVMODEW& devMode, GAttributeComposite& settings);

  [[nodiscard]] DWORD CheckOrientation(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckPrintQuality(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckPaperExtent(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckPaperSize(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckDefaultSource(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckCopies(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckColor(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckDuplex(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckCollate(const DEVMODEW& devMode);
  [[nodiscard]] DWORD CheckFormName(const DEVMODEW& devMode);

  void SetDefaultIcm(DEVMODEW& devMode);
  void SetDefaultColor(DEVMODEW& devMode);
  void SetDefaultPrivatePart();

  bool emf_ = false;
};
