#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"
#include "writers/fonts/GCodeSet.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontHandle.h"
#include "writers/fonts/GFontMetricsProvider.h"
#include "writers/fonts/GFontPlacement.h"

// One text font of a job: its description and placement, the characters the job's text
// has used, its metrics provider and the writer's attachment (the handle of its download
// record). The job shares it through font proxies and its downloaded-font database, which
// count themselves as its holders; a job-wide key names it in font spool files and its
// revision tells a newer spooled copy from an older one. The concrete fonts of the
// print-time side supply the character download, the font download and the text
// registration.
class GDownloadableFont : public PersistablePart<GDownloadableFont, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 852;
  static constexpr uint32_t kVersion = 1;

  // An empty font without key or provider, for the restore of a concrete font.
  GDownloadableFont();
  // A new font of the job: it takes the next font key and asks the installed maker for
  // its metrics provider.
  GDownloadableFont(const GFontDescriptor& descriptor, const GFontPlacement& placement, int32_t deviceHandle);
  // The same font (key, revision, description, characters, provider), unheld, unmarked
  // and without attachment.
  GDownloadableFont(const GDownloadableFont& other);
  GDownloadableFont& operator=(const GDownloadableFont&) = delete;
  ~GDownloadableFont() override;

  uint32_t StoredSize() const override;
  // The same key, revision, description, placement and provider.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const GFontDescriptor& Descriptor() const { return descriptor_; }
  const GFontPlacement& Placement() const { return placement_; }
  int32_t DeviceHandle() const { return deviceHandle_; }
  void SetDeviceHandle(int32_t handle) { deviceHandle_ = handle; }
  int16_t UnitsPerEm() const { return descriptor_.unitsPerEm; }
  void SetUnitsPerEm(int16_t units) { descriptor_.unitsPerEm = units; }
  GFontMetricsProvider* MetricsProvider() const { return provider_.get(); }

  // --- Identity in the job's database ---
  uint32_t Key() const { return key_; }
  uint32_t Revision() const { return revision_; }
  // One revision up, never past the largest.
  void BumpRevision();
  void SetRevision(uint32_t revision) { revision_ = revision; }
  // Puts the font into the next font spool file.
  virtual void MarkForSave() { saveMark_ = 1; }
  void ClearSaveMark() { saveMark_ = 0; }
  bool IsMarkedForSave() const { return saveMark_ == 1; }
  // Takes over the contents of a newer copy of the same font; the base has none to take.
  virtual void TakeOver(GDownloadableFont& newer);

  // --- Holders: the proxies and databases that share the font ---
  int32_t Holders() const { return holders_.load(); }
  void SetHolders(int32_t holders) { holders_.store(holders); }
  void AddHolder() { holders_.fetch_add(1); }
  // The holders left after dropping one.
  int32_t DropHolder() { return holders_.fetch_sub(1) - 1; }

  // --- Widths and glyphs through the metrics provider ---
  // A font without a provider (one restored from a file that held none) answers every
  // width query with false and every glyph query with 0.
  // The widths of the codes first..last, widths[code - first]; codes outside the font's
  // character range, and codes the provider cannot answer, get the default character's
  // width. False when that width is needed and cannot be had (the array is then partly
  // filled), or when last is below first.
  [[nodiscard]] virtual bool GetWidths(uint16_t first, uint16_t last, std::vector<int16_t>& widths);
  // The width of each code of the text at its position, the default character's width for
  // a code the provider cannot answer. False when that width is needed and cannot be had.
  [[nodiscard]] virtual bool GetTextWidths(std::span<const uint16_t> text, std::vector<int16_t>& widths);
  virtual uint32_t GlyphDataA(uint32_t code, std::vector<uint8_t>& data);
  virtual uint32_t GlyphDataB(uint32_t code, std::vector<uint8_t>& data);

  // --- What the concrete fonts do ---
  virtual int32_t IsReady() { return 1; }
  virtual int32_t DownloadCharacter(uint32_t code, int32_t glyphSelector) = 0;
  virtual int32_t Download(int32_t mode, int32_t request) = 0;
  virtual int32_t RegisterText(std::span<const uint16_t> text, int32_t mode) = 0;

  // --- The writer's share ---
  int16_t WriterValue1() const { return writerValue1_; }
  void SetWriterValue1(int16_t value) { writerValue1_ = value; }
  int32_t WriterValue2() const { return writerValue2_; }
  void SetWriterValue2(int32_t value) { writerValue2_ = value; }
  GFontHandle* Attachment() const { return attachment_.get(); }
  void SetAttachment(std::unique_ptr<GFontHandle> attachment) { attachment_ = std::move(attachment); }
  [[nodiscard]] std::unique_ptr<GFontHandle> TakeAttachment() { return std::move(attachment_); }

  // --- Characters used ---
  // Adds every code of the text and answers the text's length.
  uint32_t AddTextCodes(std::span<const uint16_t> text);
  const GCodeSet& UsedCharacters() const { return used_; }
  // Downloads every used character in ascending order; when the last download answered
  // non-zero, IsReady's answer, else 0.
  int32_t DownloadUsedCharacters();

 protected:
  // The default character's width; false when the provider has none.
  [[nodiscard]] bool DefaultWidth(int16_t& width);

 private:
  friend class PersistablePart<GDownloadableFont, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int16_t GlyphSizeValue() const;

  int32_t saveMark_ = 0;
  int32_t deviceHandle_ = 0;
  uint32_t revision_ = 0;
  uint32_t key_ = 0;
  // Counted in 32 bits: a job may hold a font through more proxies than 16 bits count.
  std::atomic<int32_t> holders_{0};
  GFontDescriptor descriptor_;
  GFontPlacement placement_;
  std::unique_ptr<GFontMetricsProvider> provider_;
  std::unique_ptr<GFontHandle> attachment_;
  GCodeSet used_;
  int16_t writerValue1_ = 0;
  int32_t writerValue2_ = 0;
};

extern template class PersistablePart<GDownloadableFont, MPersistentObject>;
