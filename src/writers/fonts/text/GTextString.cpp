/*
 * Holds, converts, compares and stores a run of character codes kept in one of two arrays, picked
 * by codeWidth_: bytes_ for width 1, units_ for width 2. length_ counts codes, not bytes, and must
 * match the array in use, because CodeAt and saving index by it without asking the array. The
 * converting constructor works in 16 bits and narrows at the end if the result is to be bytes.
 * Saving and restoring share one field order, and a restore replaces the members after the last
 * read has succeeded.
 */
#include "writers/fonts/text/GTextString.h"

#include <algorithm>
#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "writers/fonts/text/GCharCodeMapper.h"
#include "writers/fonts/text/GTextCodeConverter.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTextString>, GTextString::kClassId,
                                       "GTextString");

// Version, length, code width and encoding.
constexpr uint32_t kFixedOwnPartBytes = model::kWordBytes + 2 + 2 * model::kWordBytes;

template <class T>
std::vector<T> CutToMaximum(std::vector<T> codes) {
  // The cut comes before the count is narrowed to 16 bits: 65536 codes would otherwise give a
  // length_ of 0.
  if (codes.size() > GTextString::kMaximumLength) codes.resize(GTextString::kMaximumLength);
  return codes;
}

// The Unicode value of a code of the source encoding.
uint16_t AsUnicode(const GTextCodeConverter* converter, int32_t encoding, uint16_t code) {
  // Unicode codes pass through unchanged and need no converter; for another encoding a null
  // converter gives 0.
  if (encoding == GTextString::kUnicodeEncoding) return code;
  return converter != nullptr ? converter->ToUnicode(encoding, code) : 0;
}

uint16_t FromUnicode(const GTextCodeConverter* converter, int32_t encoding, uint16_t code) {
  return converter != nullptr ? converter->FromUnicode(encoding, code) : 0;
}

}  // namespace

// The class declares the arrays before length_, so they are initialised first and length_ can read
// the count. Reordering those members would break the constructors.
GTextString::GTextString(std::vector<uint8_t> codes, int32_t encoding)
    : bytes_(CodeArray<uint8_t>::Own(CutToMaximum(std::move(codes)))),
      length_(static_cast<uint16_t>(bytes_.Count())),
      codeWidth_(1),
      encoding_(encoding) {}

GTextString::GTextString(std::vector<uint16_t> codes, int32_t encoding)
    : units_(CodeArray<uint16_t>::Own(CutToMaximum(std::move(codes)))),
      length_(static_cast<uint16_t>(units_.Count())),
      codeWidth_(2),
      encoding_(encoding) {}

GTextString::GTextString(const uint8_t* codes, uint16_t length, int32_t encoding)
    : bytes_(CodeArray<uint8_t>::Borrow(codes, length)),
      length_(static_cast<uint16_t>(bytes_.Count())),
      codeWidth_(1),
      encoding_(encoding) {}

GTextString::GTextString(const uint16_t* codes, uint16_t length, int32_t encoding)
    : units_(CodeArray<uint16_t>::Borrow(codes, length)),
      length_(static_cast<uint16_t>(units_.Count())),
      codeWidth_(2),
      encoding_(encoding) {}

// A single-byte target gets 8-bit codes; any other conversion through character sets gets
// 16-bit codes. A source that is not Unicode goes through Unicode on its way.
GTextString::GTextString(const GTextString& source, int32_t targetEncoding, GCharCodeMapper* mapper,
                         const GTextCodeConverter* converter)
    : length_(source.length_), encoding_(targetEncoding) {
  const int32_t from = source.encoding_;
  // Both cases keep codes and width as they are. 8-bit codes that become download codes therefore
  // change in encoding_ alone, and the mapper is not asked.
  if (targetEncoding == from || (targetEncoding == kDownloadCodeEncoding && source.codeWidth_ == 1)) {
    bytes_ = source.bytes_;
    units_ = source.units_;
    codeWidth_ = source.codeWidth_;
    return;
  }
  std::vector<uint16_t> codes(length_, 0);
  codeWidth_ = 2;
  if (targetEncoding == kDownloadCodeEncoding) {
    for (uint32_t i = 0; i < length_; ++i) codes[i] = mapper != nullptr ? mapper->MapCode(source.CodeAt(i)) : 0;
  } else if (from == kGlyphIndexEncoding || from == kDownloadCodeEncoding || targetEncoding == kGlyphIndexEncoding) {
    // Nothing is looked up for these pairs of encodings: codes keeps its initial zeros, and the
    // result is length_ zero bytes.
    codeWidth_ = 1;
  } else if (targetEncoding == kUnicodeEncoding) {
    for (uint32_t i = 0; i < length_; ++i) codes[i] = AsUnicode(converter, from, source.CodeAt(i));
  } else {
    codeWidth_ = IsSingleByteEncoding(targetEncoding) != 0 ? 1 : 2;
    for (uint32_t i = 0; i < length_; ++i) {
      // Two lookups a code: source to Unicode, then Unicode to target. Without a converter the
      // second gives 0 even when the source is already Unicode.
      codes[i] = FromUnicode(converter, targetEncoding, AsUnicode(converter, from, source.CodeAt(i)));
    }
  }
  if (codeWidth_ == 2) {
    units_ = CodeArray<uint16_t>::Own(std::move(codes));
    return;
  }
  std::vector<uint8_t> bytes(length_);
  // Keeps the low byte of each code, so 0x0141 would become 0x41.
  std::transform(codes.begin(), codes.end(), bytes.begin(), [](uint16_t code) { return static_cast<uint8_t>(code); });
  bytes_ = CodeArray<uint8_t>::Own(std::move(bytes));
}

const void* GTextString::Codes() const {
  if (length_ == 0) return nullptr;
  return codeWidth_ == 1 ? static_cast<const void*>(bytes_.Data()) : static_cast<const void*>(units_.Data());
}

uint16_t GTextString::CodeAt(uint32_t i) const {
  if (i >= length_) return 0;
  return codeWidth_ == 1 ? bytes_.Data()[i] : units_.Data()[i];
}

std::vector<uint16_t> GTextString::AllCodes() const {
  if (codeWidth_ == 2) return units_.ToVector();
  return std::vector<uint16_t>(bytes_.Data(), bytes_.Data() + bytes_.Count());
}

const void* GTextString::OwnCodes() {
  // Both arrays are made owned, though one of them holds the codes, because OwnsCodes wants both
  // to own. The pointer is fetched afterwards, since owning may move the codes.
  bytes_.MakeOwned();
  units_.MakeOwned();
  return Codes();
}

int32_t GTextString::IsSingleByteEncoding(int32_t encoding) {
  // The gaps matter: 13 and 16 to 23 answer 0, as does anything below 3 or above 52.
  const bool single = (encoding >= 3 && encoding <= 12) || encoding == 14 || encoding == 15 ||
                      (encoding >= 24 && encoding <= 52);
  return single ? 1 : 0;
}

uint32_t GTextString::StoredSize() const {
  // Three codes of width 2 add 6 bytes to the fixed part. This sum has to follow any change to
  // what SaveOwnPart writes.
  return MPersistentObject::StoredSize() + kFixedOwnPartBytes + length_ * static_cast<uint32_t>(codeWidth_);
}

template <class Medium>
void GTextString::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, length_);
  model::WriteField(medium, codeWidth_);
  model::WriteField(medium, encoding_);
  if (codeWidth_ == 1) {
    model::WriteBytes(medium, bytes_.Data(), length_);
  } else {
    model::WriteFields(medium, units_.Data(), length_);
  }
}

// A width other than 1 or 2 has no stored form: the data is damaged and the restore fails.
template <class Medium>
void GTextString::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint16_t length = 0;
  int32_t codeWidth = 0;
  int32_t encoding = 0;
  if (!model::ReadField(medium, length) || !model::ReadField(medium, codeWidth) ||
      !model::ReadField(medium, encoding)) {
    return;
  }
  if (codeWidth != 1 && codeWidth != 2) return model::FailRestore(medium);
  CodeArray<uint8_t> bytes;
  CodeArray<uint16_t> units;
  if (codeWidth == 1) {
    std::vector<uint8_t> read;
    if (!model::ReadBytes(medium, length, read)) return;
    bytes = CodeArray<uint8_t>::Own(std::move(read));
  } else {
    // The length was read as 16 bits, so damaged data can ask for at most 65535 units here.
    std::vector<uint16_t> read(length);
    if (!model::ReadFields(medium, read.data(), length)) return;
    units = CodeArray<uint16_t>::Own(std::move(read));
  }
  // Everything has been read by now; a failure above returns with the string unchanged.
  bytes_ = std::move(bytes);
  units_ = std::move(units);
  length_ = length;
  codeWidth_ = codeWidth;
  encoding_ = encoding;
}

bool GTextString::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !MPersistentObject::IsEquivalentTo(other)) return false;
  auto* text = static_cast<const GTextString*>(other);
  // The codes come last because AllCodes builds a new vector for each side. Whether they are owned
  // or borrowed plays no part.
  return length_ == text->length_ && codeWidth_ == text->codeWidth_ && encoding_ == text->encoding_ &&
         AllCodes() == text->AllCodes();
}

// The header declares this instantiation extern, and the bodies of SaveOwnPart and RestoreOwnPart
// are visible in this source alone, so it has to be made here.
template class PersistablePart<GTextString, MPersistentObject>;
