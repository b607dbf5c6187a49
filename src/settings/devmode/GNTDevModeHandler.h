#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"
#include "settings/devmode/GDevModeHandler.h"

// The Windows NT DEVMODE handler: loads the printer's default DEVMODE from the spooler,
// knows the spooler's datatypes and forms, and carries the form name of the form source.
class GNTDevModeHandler : public GDevModeHandler {
 public:
  // With a printer handle the printer's own DEVMODE is loaded when it is of the current
  // layout; otherwise the defaults are set. The handler always ends up with settings.
  explicit GNTDevModeHandler(GDevModeDriver& driver, HANDLE printer = nullptr);
  GNTDevModeHandler(const GNTDevModeHandler& other) = default;
  GNTDevModeHandler& operator=(const GNTDevModeHandler&) = delete;
  ~GNTDevModeHandler() override;

  [[nodiscard]] uint16_t SpecVersion() const override { return GDevModeLayout::kSpecVersion; }
  [[nodiscard]] int CopyOut(DEVMODEW* devMode) const override;
  [[nodiscard]] int IsNTHandler() const override { return 1; }
  [[nodiscard]] int SettingsToPublic(GAttributeComposite& settings, DEVMODEW& devMode) override;
  void PublicToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) override;
  // Valid when the name is well formed and the spooler has a form of that name.
  [[nodiscard]] bool IsFormNameValid(const DEVMODEW& devMode) override;

  // 1 when the printer's DEVMODE was of the current layout and was copied in.
  [[nodiscard]] int LoadFromPrinter(HANDLE printer);
  // True when the printer's DEVMODE was of the current layout but its private part did not
  // unpack: the settings are the defaults.
  [[nodiscard]] bool TookDamagedPrivatePart() const { return damagedPrivatePart_; }
  // Lays the public fields of the DEVMODE held over the settings (which the private part
  // did not give), once the printer's paper sources and installed options are known.
  void TakeOwnPublicFields();
  // True for a record of exactly the driver's current layout; reads no byte past the
  // sizes the record declares.
  [[nodiscard]] static bool IsCurrentLayout(const DEVMODEW& devMode);
  // The 1-based index of the spooler form of that name when the driver supports it with
  // these arguments, else 0.
  [[nodiscard]] int FindForm(const std::u16string& name, int& index, int16_t resolutionX, int16_t resolutionY,
                             int16_t orientation, int fit);
  [[nodiscard]] int FindFormForSettings(const std::u16string& name, int& index, int fit);

 private:
  void TakePrinterDatatype(const char16_t* datatype);

  bool damagedPrivatePart_ = false;
};
