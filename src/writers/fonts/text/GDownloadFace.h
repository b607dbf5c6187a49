#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/core/Persistable.h"
#include "pipeline/GCommand.h"
#include "writers/fonts/GDownloadableFontProxy.h"

// The command that asks a peripheral to download a font face (DownloadFace). Before it is
// kept or stored it registers the download with its font. Besides its font and download
// word it carries a value, a face name and a second value for its maker, which are not
// copied, compared or stored.
class GDownloadFace : public Persistable<GDownloadFace, GCommand> {
 public:
  static constexpr uint16_t kClassId = 806;
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kMaximumFaceNameLength = 128;
  // How a download command registers its download with its font.
  static constexpr int32_t kRegistrationMode = 2;

  GDownloadFace();
  // Takes the font (may be null).
  GDownloadFace(GDownloadableFontProxy* font, int32_t downloadWord);
  // The command part, a copy of the font and the same download word.
  GDownloadFace(const GDownloadFace& other);
  GDownloadFace& operator=(const GDownloadFace&) = delete;

  uint32_t StoredSize() const override;
  // Same download word and equivalent fonts; the command part is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  void MakeOwnedCopy() override;
  uint16_t Execute(GPeripheral* peripheral) override;

  GDownloadableFontProxy* GetFont() const { return font_.get(); }
  int32_t DownloadWord() const { return downloadWord_; }

  int16_t Value() const { return value_; }
  void SetValue(int16_t value) { value_ = value; }
  const std::u16string& FaceName() const { return faceName_; }
  // Cut to kMaximumFaceNameLength characters.
  void SetFaceName(std::u16string name);
  int32_t SecondValue() const { return secondValue_; }
  void SetSecondValue(int32_t value) { secondValue_ = value; }

 private:
  friend class PersistablePart<GDownloadFace, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void RegisterDownload() const;

  std::unique_ptr<GDownloadableFontProxy> font_;
  int32_t downloadWord_ = 0;
  int16_t value_ = 0;
  std::u16string faceName_;
  int32_t secondValue_ = 0;
};

extern template class PersistablePart<GDownloadFace, GCommand>;
