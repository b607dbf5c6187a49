#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

class GDownloadableFont;
class GFontHandle;
struct GFontDescriptor;
struct GFontPlacement;

namespace pipeline {
class JobDriver;
}

// The persistable, shareable reference to a job's text font that text graphics and
// download commands carry. It is one of the font's holders: the font goes with its last
// holder. Saved, it stores the job driver's handle, the font's key and its revision, and
// puts the font into the job's downloaded-font database (marked for the next font spool
// file); restored, it finds the job driver by its handle and takes the font from that
// database again. A proxy whose job driver or font is gone holds no font: it answers
// every query as an empty font would.
class GDownloadableFontProxy : public Persistable<GDownloadableFontProxy, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 851;
  static constexpr uint32_t kVersion = 1;

  GDownloadableFontProxy();
  // Holds the font (may be null) for the job driver's job.
  GDownloadableFontProxy(GDownloadableFont* font, pipeline::JobDriver* jobDriver);
  GDownloadableFontProxy(const GDownloadableFontProxy& other);
  GDownloadableFontProxy& operator=(const GDownloadableFontProxy&) = delete;
  // Lets go of the font: it goes when no holder remains, else its device handle is
  // cleared, since the device that gave it is done with this use.
  ~GDownloadableFontProxy() override;

  uint32_t StoredSize() const override;
  // The same font, or fonts that are equivalent (both none included).
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  GDownloadableFont* Font() const { return font_; }
  pipeline::JobDriver* JobDriver() const { return jobDriver_; }
  // Sets the job driver and answers the one before.
  pipeline::JobDriver* SwapJobDriver(pipeline::JobDriver* jobDriver);

  // --- The font's answers (an empty descriptor and placement, 0 and false without one) ---
  const GFontDescriptor& Descriptor() const;
  const GFontPlacement& Placement() const;
  int32_t DeviceHandle() const;
  void SetDeviceHandle(int32_t handle);
  [[nodiscard]] bool GetWidths(uint16_t first, uint16_t last, std::vector<int16_t>& widths);
  [[nodiscard]] bool GetTextWidths(std::span<const uint16_t> text, std::vector<int16_t>& widths);
  uint32_t GlyphDataA(uint32_t code, std::vector<uint8_t>& data);
  uint32_t GlyphDataB(uint32_t code, std::vector<uint8_t>& data);
  int16_t WriterValue1() const;
  void SetWriterValue1(int16_t value);
  int32_t WriterValue2() const;
  void SetWriterValue2(int32_t value);
  int16_t UnitsPerEm() const;
  void SetUnitsPerEm(int16_t units);
  GFontHandle* Attachment() const;
  void SetAttachment(std::unique_ptr<GFontHandle> attachment);
  [[nodiscard]] std::unique_ptr<GFontHandle> TakeAttachment();
  uint32_t AddTextCodes(std::span<const uint16_t> text);
  int32_t DownloadUsedCharacters();

  // A font that needs no download registers at once (1); one that is not ready does not
  // (0); else the font's own registration of the text resp. its download.
  int32_t RegisterText(std::span<const uint16_t> text, int32_t mode);
  int32_t RegisterDownload(int32_t mode, int32_t request);

 private:
  friend class PersistablePart<GDownloadableFontProxy, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // The answer of a registration that needs not reach the font: 1 for a font that needs
  // no download, 0 without a font or for one that is not ready.
  std::optional<int32_t> RegistrationShortcut() const;
  void Hold(GDownloadableFont* font);
  void LetGo();

  GDownloadableFont* font_ = nullptr;
  pipeline::JobDriver* jobDriver_ = nullptr;
};

extern template class PersistablePart<GDownloadableFontProxy, MPersistentObject>;
