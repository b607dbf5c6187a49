#pragma once

#include <cstdint>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "writers/fonts/text/CodeArray.h"

class GCharCodeMapper;
class GTextCodeConverter;

// The character codes of one run of text: 8-bit (code width 1) or 16-bit (code width 2)
// codes in an encoding. Encoding 16 is Unicode, 2 the download codes a character-code
// mapper hands out, 1 glyph indices; the others name character sets, single-byte ones
// (3 to 12, 14, 15, 24 to 52) or double-byte ones (every other). The codes are either the
// string's own or borrowed from its maker until OwnCodes.
class GTextString : public Persistable<GTextString, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 802;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kGlyphIndexEncoding = 1;
  static constexpr int32_t kDownloadCodeEncoding = 2;
  static constexpr int32_t kUnicodeEncoding = 16;
  // The most codes a string holds: its length is stored in 16 bits.
  static constexpr uint32_t kMaximumLength = 0xFFFF;

  GTextString() = default;
  // Owned codes; beyond kMaximumLength they are cut.
  GTextString(std::vector<uint8_t> codes, int32_t encoding);
  GTextString(std::vector<uint16_t> codes, int32_t encoding);
  // Borrowed codes: the caller keeps them until the string owns its codes or goes.
  GTextString(const uint8_t* codes, uint16_t length, int32_t encoding);
  GTextString(const uint16_t* codes, uint16_t length, int32_t encoding);
  // The source's codes in the target encoding: download codes through the mapper,
  // character sets through the converter (without one every converted code is 0).
  GTextString(const GTextString& source, int32_t targetEncoding, GCharCodeMapper* mapper,
              const GTextCodeConverter* converter);
  // Owns a copy of the codes.
  GTextString(const GTextString& other) = default;
  GTextString& operator=(const GTextString&) = delete;

  uint32_t StoredSize() const override;
  // Same class and id, length, width, encoding and codes.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  uint16_t Length() const { return length_; }
  int32_t CodeWidth() const { return codeWidth_; }
  int32_t Encoding() const { return encoding_; }
  // The codes as bytes (width 1) or 16-bit values (width 2); null when there are none.
  const void* Codes() const;
  const uint8_t* Bytes() const { return bytes_.Data(); }
  const uint16_t* Units() const { return units_.Data(); }
  // An 8-bit code zero-extended; 0 beyond the length.
  uint16_t CodeAt(uint32_t i) const;
  // Every code widened to 16 bits.
  std::vector<uint16_t> AllCodes() const;
  // Makes borrowed codes the string's own and answers them.
  const void* OwnCodes();
  bool OwnsCodes() const { return bytes_.Owns() && units_.Owns(); }

  static int32_t IsSingleByteEncoding(int32_t encoding);

 private:
  friend class PersistablePart<GTextString, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  CodeArray<uint8_t> bytes_;
  CodeArray<uint16_t> units_;
  uint16_t length_ = 0;
  int32_t codeWidth_ = 1;
  int32_t encoding_ = 0;
};

extern template class PersistablePart<GTextString, MPersistentObject>;
