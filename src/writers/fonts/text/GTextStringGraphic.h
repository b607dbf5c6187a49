#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/Persistable.h"
#include "model/values/GPoint.h"
#include "pipeline/graphics/GGraphic.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/text/GTextEscapements.h"
#include "writers/fonts/text/GTextString.h"

class GTextSpacing;

// One run of text: its font, its character codes, the advance of every character and
// the start position, drawn with the peripheral's DrawText. The constructors turn what a
// caller has (absolute positions, or characters in an encoding with or without advances)
// into that form. Before the graphic is kept or stored it tells its font which codes it
// uses, so that the font can be downloaded with them.
class GTextStringGraphic : public Persistable<GTextStringGraphic, GGraphic> {
 public:
  static constexpr uint16_t kClassId = 804;
  static constexpr uint32_t kVersion = 1;
  // How a text graphic registers its codes with its font.
  static constexpr int32_t kRegistrationMode = 2;

  GTextStringGraphic();
  // 16-bit codes drawn at absolute positions (as many as the codes; missing positions
  // repeat the last one): the start is the first position and each advance the step to
  // the next one (0 for the last); an axis along which nothing moves gets no advances.
  // With ownsCodes the text takes a copy of the codes, else it borrows them until
  // MakeOwnedCopy. The font (may be null) and the state are taken.
  GTextStringGraphic(GDownloadableFontProxy* font, std::span<const uint16_t> codes, bool ownsCodes, int32_t encoding,
                     std::span<const GPoint> positions, int32_t perRunFlag, MPersistentObject* state);
  // Characters of an encoding: 16-bit units for encodings 1 and 16, bytes for all others
  // (double-byte encodings pair a lead byte with the next byte). Without advances the
  // font gives the widths; with spacing, extra space is spread over the characters.
  GTextStringGraphic(GDownloadableFontProxy* font, int32_t encoding, std::span<const uint16_t> units,
                     const int16_t* advances, int32_t perRunFlag, const GPoint& position, GTextSpacing* spacing,
                     MPersistentObject* state);
  GTextStringGraphic(GDownloadableFontProxy* font, int32_t encoding, std::span<const uint8_t> bytes,
                     const int16_t* advances, int32_t perRunFlag, const GPoint& position, GTextSpacing* spacing,
                     MPersistentObject* state);
  // Copies of font, text and escapements (absent ones stay absent).
  GTextStringGraphic(const GTextStringGraphic& other);
  GTextStringGraphic& operator=(const GTextStringGraphic&) = delete;

  uint32_t StoredSize() const override;
  // The per-run flag is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Registers the codes with the font, then makes borrowed codes the text's own.
  void MakeOwnedCopy() override;
  uint16_t Execute(GPeripheral* peripheral) override;

  GDownloadableFontProxy* GetFont() const { return font_.get(); }
  GTextString* GetText() const { return text_.get(); }
  GTextEscapements* GetEscapements() const { return escapements_.get(); }
  int16_t TotalAdvance() const { return totalAdvance_; }
  int32_t GetPerRunFlag() const { return perRunFlag_; }
  const GPoint& Position() const { return position_; }
  void SetPosition(const GPoint& position) { position_ = position; }
  // Holds the font given, the one held before goes.
  void SetFont(GDownloadableFontProxy* font) { font_.reset(font); }

  // Whether some code lies in the user-defined range of the text's encoding; never for
  // 8-bit text.
  bool HasUserDefinedChars() const;
  // Whether some code of the text is among the codes, which are in ascending order.
  bool ContainsAnyCode(std::span<const uint16_t> sortedCodes) const;

  // 1 for encodings of 16-bit units, 2 for double-byte encodings, 0 for single bytes.
  static int32_t CodeWidthClass(int32_t encoding);
  static bool IsLeadByte(int32_t encoding, uint8_t byte);

 private:
  friend class PersistablePart<GTextStringGraphic, GGraphic>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // The text of 16-bit units: 8-bit when every unit fits, else the caller's units.
  void TakeUnits(int32_t encoding, std::span<const uint16_t> units, const int16_t* advances,
                 std::vector<int16_t>& taken);
  // The text of bytes: double-byte characters joined into 16-bit codes, else the caller's
  // bytes.
  void TakeBytes(int32_t encoding, std::span<const uint8_t> bytes, const int16_t* advances,
                 std::vector<int16_t>& taken);
  // The advances (the font's widths when none were given) with the spacing, the total and
  // the escapements.
  void Lay(std::vector<int16_t> advances, bool given, GTextSpacing* spacing);
  void RegisterCodes() const;

  std::unique_ptr<GDownloadableFontProxy> font_;
  std::unique_ptr<GTextString> text_;
  std::unique_ptr<GTextEscapements> escapements_;
  int16_t totalAdvance_ = 0;
  int32_t perRunFlag_ = 0;
  GPoint position_;
};

extern template class PersistablePart<GTextStringGraphic, GGraphic>;
