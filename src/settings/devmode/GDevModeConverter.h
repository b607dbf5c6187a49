#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/spooler/DevMode.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/devmode/GDevModeLayout.h"

class GAttributeComposite;
class GDevModeDriver;

// Keeps one DEVMODE of the driver's own layout together with the document settings tree it
// stands for, and packs the whole tree into the DEVMODE's private part: written by the
// compact settings codec (or, in the older form, by the object library's text persistence)
// and compressed with zlib. Derived classes map the public fields.
class GDevModeConverter {
 public:
  // Flags of UnpackSettings.
  static constexpr int kTextForm = 1;
  static constexpr int kLzw = 4;
  // The largest settings stream written or unpacked.
  static constexpr size_t kStreamLimit = 4096;

  explicit GDevModeConverter(GDevModeDriver& driver);
  // Its own buffer filled from the other's, a deep copy of its settings and an empty codec.
  GDevModeConverter(const GDevModeConverter& other);
  GDevModeConverter& operator=(const GDevModeConverter&) = delete;
  virtual ~GDevModeConverter();

  // Serves the driver: its name goes into the private part.
  virtual void Bind(GDevModeDriver& driver);
  // Writes the whole DEVMODE (1172 bytes) to the caller's buffer; 0 for a null buffer.
  [[nodiscard]] virtual int CopyOut(DEVMODEW* devMode) const;
  // Takes a caller's DEVMODE: its packed settings when the private part is the driver's own,
  // then its valid public fields; repacks. 1 when the result could be packed, else 0.
  [[nodiscard]] virtual int MergeIn(const DEVMODEW* devMode);
  // Copies the other handler's DEVMODE and settings.
  virtual void CopyFrom(const GDevModeConverter& other);
  // Adopts a copy of the settings (or keeps the current ones), derives the public part and
  // packs. 0, with the previous packed settings left in place, when they do not fit.
  [[nodiscard]] virtual int Refresh(const GAttributeComposite* settings);

  [[nodiscard]] virtual int SettingsToPublic(GAttributeComposite& settings, DEVMODEW& devMode) = 0;
  virtual void PublicToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) = 0;

  // True when the caller's private part is this driver's and its sizes agree.
  [[nodiscard]] virtual bool IsOwnPrivatePart(const DEVMODEW& devMode);
  // Why MergeIn takes no settings from the caller's private part (the printer's settings
  // then stand in for them), for a caller to tell its user; empty when it takes them or the
  // record has no private part.
  [[nodiscard]] std::string WhyPrivatePartIsNotTaken(const DEVMODEW& devMode);
  // 1 for the converter of the Windows NT layout, 0 for any other.
  [[nodiscard]] virtual int IsNTHandler() const = 0;

  [[nodiscard]] DEVMODEW* GetDevMode() { return reinterpret_cast<DEVMODEW*>(buffer_.data()); }
  [[nodiscard]] const DEVMODEW* GetDevMode() const { return reinterpret_cast<const DEVMODEW*>(buffer_.data()); }
  [[nodiscard]] std::span<const uint8_t> Bytes() const { return buffer_; }
  // The settings tree (lent).
  [[nodiscard]] GAttributeComposite* GetSettings() { return settings_.get(); }
  [[nodiscard]] bool IsLoaded() const { return loaded_; }
  [[nodiscard]] int16_t GetResolutionX() const;
  [[nodiscard]] int16_t GetResolutionY() const;
  [[nodiscard]] std::string GetDriverName() const;

  // Copy `count` bytes from `source` to `destination` (which may overlap): 1 when done,
  // 0 with nothing copied when the count passes either buffer.
  [[nodiscard]] virtual int CopyBytesOut(std::span<uint8_t> destination, std::span<const uint8_t> source,
                                         size_t count) const;
  [[nodiscard]] virtual int CopyBytesIn(std::span<uint8_t> destination, std::span<const uint8_t> source,
                                        size_t count) const;
  // The 220 public bytes of the own record.
  virtual void CopyPublicOut(DEVMODEW& destination) const;
  // Takes a caller's public fields as far as its dmSize reaches. The own record keeps its
  // layout fields (versions, dmSize, dmDriverExtra): they describe the own buffer, and a
  // caller's sizes there would misplace the private part.
  virtual void CopyPublicIn(const DEVMODEW& source);

  // The packed length written into the own settings area, or 0 with nothing changed.
  [[nodiscard]] virtual uint16_t PackSettings(const GAttributeComposite& settings);
  // The settings packed in a private part (a new tree the caller owns), or null.
  [[nodiscard]] virtual std::unique_ptr<GAttributeComposite> UnpackSettings(std::span<const uint8_t> privatePart,
                                                                            int flags);

 protected:
  [[nodiscard]] std::span<uint8_t> PrivateBytes() { return std::span<uint8_t>(buffer_).subspan(GDevModeLayout::kPublicSize); }
  [[nodiscard]] std::span<const uint8_t> PrivateBytes() const {
    return std::span<const uint8_t>(buffer_).subspan(GDevModeLayout::kPublicSize);
  }
  // Validates and takes the public fields of a caller's record into the settings.
  virtual void MergePublicFields(const DEVMODEW& publicPart, GAttributeComposite& settings) = 0;
  // The settings of this driver's private part in any form it was packed in, or null.
  [[nodiscard]] std::unique_ptr<GAttributeComposite> UnpackOwnPrivatePart(std::span<const uint8_t> privatePart);
  // The settings of a private part in one of the two older forms, rebuilt by the codec.
  [[nodiscard]] std::unique_ptr<GAttributeComposite> UnpackOlderForm(std::span<const uint8_t> privatePart);
  // Makes sure there is a settings tree: the driver's document settings when none.
  GAttributeComposite& EnsureSettings();
  void AdoptSettings(std::unique_ptr<GAttributeComposite> settings) { settings_ = std::move(settings); }
  void SetLoaded() { loaded_ = true; }
  // The compact-format flag of the model, read once.
  [[nodiscard]] bool IsCompactFormat();
  void WritePrivateHeader();
  void WriteDriverName();
  [[nodiscard]] GDevModeDriver& Driver() const { return *driver_; }

 private:
  [[nodiscard]] std::vector<uint8_t> WriteStream(const GAttributeComposite& settings);
  [[nodiscard]] std::vector<uint8_t> InflatedStream(std::span<const uint8_t> privatePart, int flags) const;
  [[nodiscard]] std::unique_ptr<GAttributeComposite> ReadStream(std::span<const uint8_t> stream, bool textForm);
  [[nodiscard]] bool SizesAgree(const DEVMODEW& devMode, std::span<const uint8_t> privatePart);
  [[nodiscard]] bool NamesThisDriver(std::span<const uint8_t> privatePart) const;

  GDevModeDriver* driver_;
  std::vector<uint8_t> buffer_;
  bool loaded_ = false;
  int compactFormat_ = -1;
  GSettingsCodec codec_;
  std::unique_ptr<GAttributeComposite> settings_;
};
