/*
 * Builds a drawable run of text from codes with positions or from encoded characters with
 * advances, and stores, restores and compares it. For encoded characters, TakeUnits or TakeBytes
 * first sets text_ and collects one advance a code; Lay then reads text_ and font_ to fill in
 * widths, add spacing and make the total and the escapements. The text may still point into the
 * caller's buffer after construction, so MakeOwnedCopy has to run before that buffer goes. Codes
 * are registered with the font both there and on saving.
 */
#include "writers/fonts/text/GTextStringGraphic.h"

#include <algorithm>
#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/graphics/GTextSpacing.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GPeripheral.h"
#include "writers/fonts/GAngle.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontPlacement.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTextStringGraphic>, GTextStringGraphic::kClassId,
                                       "GTextStringGraphic");

// Version, total advance, per-run flag and position.
constexpr uint32_t kFixedOwnPartBytes = model::kWordBytes + 2 + model::kWordBytes + 2 + 2;

// Both ends are inclusive. The same type serves single lead bytes and whole 16-bit codes.
struct CodeRange {
  int32_t encoding;
  uint16_t first;
  uint16_t last;
};

// Lead bytes of the double-byte encodings.
constexpr CodeRange kLeadBytes[] = {
    {17, 0x81, 0x9F}, {17, 0xE0, 0xFC}, {18, 0xA1, 0xFE}, {20, 0xA1, 0xFE}, {19, 0x81, 0xFE},
    {21, 0x81, 0xFE}, {23, 0x81, 0xFE}, {22, 0x84, 0xF9},
};

// User-defined characters: runs of codes, and blocks of high and low bytes.
constexpr CodeRange kUserDefinedRuns[] = {
    {16, 0xE000, 0xEDE7}, {17, 0xF040, 0xF9FC}, {18, 0x9A41, 0xA0FE}, {18, 0xAA41, 0xAFFE},
    {18, 0xF8A1, 0xFEFE}, {21, 0xC9A1, 0xC9FE}, {21, 0xFEA1, 0xFEFE}, {23, 0x8140, 0x8DFE},
    {23, 0x8E40, 0xA0FE}, {23, 0xC6A1, 0xC8FE}, {23, 0xFA40, 0xFEFE},
};

// A rectangle of codes: the high and the low byte must each lie within their own inclusive bounds,
// which one run of codes cannot express.
struct ByteBlock {
  int32_t encoding;
  uint8_t highFirst;
  uint8_t highLast;
  uint8_t lowFirst;
  uint8_t lowLast;
};

// In encoding 19, 0xA240 falls in the first block, but 0xA27F falls between the first two, as its
// low byte is past 0x7E and before 0x80.
constexpr ByteBlock kUserDefinedBlocks[] = {
    {19, 0xA1, 0xA7, 0x40, 0x7E}, {19, 0xA1, 0xA7, 0x80, 0xA0}, {19, 0xAA, 0xAF, 0xA1, 0xFE},
    {19, 0xF8, 0xFE, 0xA1, 0xFE},
};

bool InRuns(std::span<const CodeRange> runs, int32_t encoding, uint16_t code) {
  return std::any_of(runs.begin(), runs.end(), [&](const CodeRange& run) {
    return run.encoding == encoding && code >= run.first && code <= run.last;
  });
}

bool IsUserDefined(int32_t encoding, uint16_t code) {
  const auto high = static_cast<uint8_t>(code >> 8);
  const auto low = static_cast<uint8_t>(code);
  return InRuns(kUserDefinedRuns, encoding, code) ||
         std::any_of(std::begin(kUserDefinedBlocks), std::end(kUserDefinedBlocks), [&](const ByteBlock& block) {
           return block.encoding == encoding && high >= block.highFirst && high <= block.highLast &&
                  low >= block.lowFirst && low <= block.lowLast;
         });
}

// Limits before narrowing: 70000 codes give 65535, where a plain cast would give 4464.
uint16_t LengthOf(size_t size) { return static_cast<uint16_t>(std::min<size_t>(size, GTextString::kMaximumLength)); }

template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& object) {
  // CreateCopy hands back a new object, which the returned pointer then owns; an absent object
  // stays absent.
  return object ? std::unique_ptr<T>(static_cast<T*>(object->CreateCopy())) : nullptr;
}

// Both absent, the same object, or both present and equivalent.
template <class T>
bool EquivalentOrBothAbsent(const std::unique_ptr<T>& mine, const std::unique_ptr<T>& theirs) {
  // Comparing the pointers first also settles the case of two absent objects, so the next line
  // gives false if just one is present.
  if (mine == theirs) return true;
  return mine && theirs && mine->IsEquivalentTo(theirs.get());
}

// The steps from each position to the next, or none when nothing moves along the axis.
template <class Axis>
GTextEscapements::Advances Steps(std::span<const GPoint> positions, Axis axis) {
  // The last step is never written and stays 0. For x positions 10, 25, 25 the steps are 15, 0, 0;
  // equal y positions give no advances at all.
  std::vector<int16_t> steps(positions.size(), 0);
  bool moves = false;
  // Written as i + 1 < size because size - 1 would wrap around for an empty span.
  for (size_t i = 0; i + 1 < positions.size(); ++i) {
    steps[i] = static_cast<int16_t>(axis(positions[i + 1]) - axis(positions[i]));
    moves = moves || steps[i] != 0;
  }
  return moves ? GTextEscapements::Advances(std::move(steps)) : std::nullopt;
}

}  // namespace

// Leaves font, text and escapements null, the state a restore starts from; methods that use them
// have to allow for that.
GTextStringGraphic::GTextStringGraphic() : Persistable(nullptr, 0) {}

GTextStringGraphic::GTextStringGraphic(GDownloadableFontProxy* font, std::span<const uint16_t> codes, bool ownsCodes,
                                       int32_t encoding, std::span<const GPoint> positions, int32_t perRunFlag,
                                       MPersistentObject* state)
    : Persistable(state, 0), font_(font), perRunFlag_(perRunFlag) {
  // Codes past the limit are dropped before anything else is derived, so text, positions and
  // escapements agree on one count.
  const uint16_t count = LengthOf(codes.size());
  codes = codes.first(count);
  // The first form copies the codes into a vector of its own; the second keeps a pointer to the
  // caller's codes.
  text_ = ownsCodes ? std::make_unique<GTextString>(std::vector<uint16_t>(codes.begin(), codes.end()), encoding)
                    : std::make_unique<GTextString>(codes.data(), count, encoding);
  // Surplus positions are ignored. With three codes and the positions (10,50) and (25,50), the
  // last is repeated, giving x steps 15, 0, 0 and no y advances.
  std::vector<GPoint> at(positions.begin(), positions.begin() + std::min<size_t>(positions.size(), count));
  // Must be read before the resize below, which would fill an empty list with default points.
  if (!at.empty()) position_ = at.front();
  // The conditional yields a temporary copy of the last point, so growing the vector cannot
  // invalidate the fill value.
  at.resize(count, at.empty() ? GPoint() : at.back());
  escapements_ = std::make_unique<GTextEscapements>(Steps(at, [](const GPoint& p) { return p.x; }),
                                                    Steps(at, [](const GPoint& p) { return p.y; }), count);
}

GTextStringGraphic::GTextStringGraphic(GDownloadableFontProxy* font, int32_t encoding,
                                       std::span<const uint16_t> units, const int16_t* advances, int32_t perRunFlag,
                                       const GPoint& position, GTextSpacing* spacing, MPersistentObject* state)
    : Persistable(state, 0), font_(font), perRunFlag_(perRunFlag), position_(position) {
  std::vector<int16_t> taken;
  // Has to come before Lay, which reads text_ for the character count and the codes.
  TakeUnits(encoding, units.first(LengthOf(units.size())), advances, taken);
  Lay(std::move(taken), advances != nullptr, spacing);
}

GTextStringGraphic::GTextStringGraphic(GDownloadableFontProxy* font, int32_t encoding, std::span<const uint8_t> bytes,
                                       const int16_t* advances, int32_t perRunFlag, const GPoint& position,
                                       GTextSpacing* spacing, MPersistentObject* state)
    : Persistable(state, 0), font_(font), perRunFlag_(perRunFlag), position_(position) {
  std::vector<int16_t> taken;
  // The bytes are passed uncut because TakeBytes applies the length limit itself.
  TakeBytes(encoding, bytes, advances, taken);
  Lay(std::move(taken), advances != nullptr, spacing);
}

GTextStringGraphic::GTextStringGraphic(const GTextStringGraphic& other)
    : Persistable(other),
      font_(CopyOf(other.font_)),
      text_(CopyOf(other.text_)),
      escapements_(CopyOf(other.escapements_)),
      totalAdvance_(other.totalAdvance_),
      perRunFlag_(other.perRunFlag_),
      position_(other.position_) {}

void GTextStringGraphic::TakeUnits(int32_t encoding, std::span<const uint16_t> units, const int16_t* advances,
                                   std::vector<int16_t>& taken) {
  const auto count = static_cast<uint16_t>(units.size());
  if (CodeWidthClass(encoding) == 1) {
    // An empty run passes this test too and becomes an empty 8-bit text. One unit above 0xFF keeps
    // the whole run 16 bits wide, and then it is borrowed.
    if (std::all_of(units.begin(), units.end(), [](uint16_t unit) { return unit <= 0xFF; })) {
      text_ = std::make_unique<GTextString>(std::vector<uint8_t>(units.begin(), units.end()), encoding);
    } else {
      text_ = std::make_unique<GTextString>(units.data(), count, encoding);
    }
  } else {
    // Units given for an encoding of bytes carry one byte each.
    const std::vector<uint8_t> bytes(units.begin(), units.end());
    TakeBytes(encoding, bytes, advances, taken);
    text_->OwnCodes();  // the bytes were made here and go with this call
    return;
  }
  // One advance belongs to one unit here, so they are copied unchanged; the caller must supply at
  // least count of them.
  if (advances != nullptr) taken.assign(advances, advances + count);
}

// Advances are given per byte and merged per character. In encoding 17 the bytes 0x41 0x82 0xA0
// with advances 5, 6, 6 become the codes 0x0041 and 0x82A0 with advances 5 and 12.
void GTextStringGraphic::TakeBytes(int32_t encoding, std::span<const uint8_t> bytes, const int16_t* advances,
                                   std::vector<int16_t>& taken) {
  bytes = bytes.first(std::min<size_t>(bytes.size(), GTextString::kMaximumLength));
  std::vector<uint16_t> codes;
  std::vector<int16_t> merged;
  bool paired = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A lead byte at the very end has no partner and stays a code of its own. The second byte of a
    // pair is not checked against any range.
    const bool pair = CodeWidthClass(encoding) == 2 && i + 1 < bytes.size() && IsLeadByte(encoding, bytes[i]);
    int32_t advance = advances != nullptr ? advances[i] : 0;
    if (pair) {
      // Steps onto the second byte, so the lead byte is now at i - 1 and the loop's own increment
      // moves past the pair.
      ++i;
      codes.push_back(static_cast<uint16_t>(bytes[i - 1] << 8 | bytes[i]));
      if (advances != nullptr) advance += advances[i];
      paired = true;
    } else {
      codes.push_back(bytes[i]);
    }
    merged.push_back(static_cast<int16_t>(advance));
  }
  if (paired) {
    // A single pair makes the whole text 16 bits wide, with codes it owns. Without a pair the text
    // borrows the bytes, and the codes gathered above are dropped.
    text_ = std::make_unique<GTextString>(std::move(codes), encoding);
  } else {
    text_ = std::make_unique<GTextString>(bytes.data(), static_cast<uint16_t>(bytes.size()), encoding);
  }
  if (advances != nullptr) taken = std::move(merged);
}

// Needs text_ to be set. The given flag tells advances that were not supplied from an empty list,
// which a supplied but empty run also produces.
void GTextStringGraphic::Lay(std::vector<int16_t> advances, bool given, GTextSpacing* spacing) {
  const uint16_t count = text_->Length();
  if (!given) {
    const std::vector<uint16_t> codes = text_->AllCodes();
    // A font that cannot give every width leaves the rest at 0.
    if (font_ == nullptr || !font_->GetTextWidths(codes, advances)) advances.resize(count, 0);
  }
  // Guarantees one advance for every code, which the spacing loop below relies on.
  advances.resize(count, 0);
  if (spacing != nullptr && spacing->IsActive() != 0) {
    const uint16_t breakCode = font_ != nullptr ? font_->Descriptor().fourthCharacter : 0;
    for (uint32_t i = 0; i < count; ++i) {
      // Each character draws exactly one extra, in text order, from the break share if its code is
      // the font's break code and from the character share otherwise. Without a font the break
      // code is 0.
      const int16_t extra = text_->CodeAt(i) == breakCode ? spacing->NextBreakExtra() : spacing->NextCharacterExtra();
      advances[i] = static_cast<int16_t>(advances[i] + extra);
    }
  }
  int32_t total = 0;
  // Summed in 32 bits after the spacing has been added, then narrowed: a total above 32767 wraps
  // round to a negative value.
  for (int16_t advance : advances) total += advance;
  totalAdvance_ = static_cast<int16_t>(total);
  const GAngle angle = font_ != nullptr ? font_->Placement().angleA : GAngle();
  escapements_ = std::make_unique<GTextEscapements>(angle, advances);
}

int32_t GTextStringGraphic::CodeWidthClass(int32_t encoding) {
  if (encoding == GTextString::kGlyphIndexEncoding || encoding == GTextString::kUnicodeEncoding) return 1;
  // TakeUnits sends classes 2 and 0 alike to TakeBytes, but bytes are joined into pairs for class
  // 2 alone.
  return encoding >= 17 && encoding <= 23 ? 2 : 0;
}

// An encoding that is not in the table has no lead bytes, so the answer is false for any byte.
bool GTextStringGraphic::IsLeadByte(int32_t encoding, uint8_t byte) { return InRuns(kLeadBytes, encoding, byte); }

bool GTextStringGraphic::HasUserDefinedChars() const {
  // The width is tested because text in a double-byte encoding stays 8-bit when it contains no
  // pair.
  if (!text_ || text_->CodeWidth() != 2) return false;
  for (uint32_t i = 0; i < text_->Length(); ++i) {
    if (IsUserDefined(text_->Encoding(), text_->CodeAt(i))) return true;
  }
  return false;
}

bool GTextStringGraphic::ContainsAnyCode(std::span<const uint16_t> sortedCodes) const {
  if (!text_ || sortedCodes.empty()) return false;
  for (uint32_t i = 0; i < text_->Length(); ++i) {
    // The binary search is why the list must be ascending; in an unsorted one it could miss a code
    // that is there.
    if (std::binary_search(sortedCodes.begin(), sortedCodes.end(), text_->CodeAt(i))) return true;
  }
  return false;
}

void GTextStringGraphic::RegisterCodes() const {
  // The result of the registration is dropped on purpose, so a failure does not stop the caller
  // from keeping or saving the graphic.
  if (font_ && text_) (void)font_->RegisterText(text_->AllCodes(), kRegistrationMode);
}

void GTextStringGraphic::MakeOwnedCopy() {
  GGraphic::MakeOwnedCopy();
  RegisterCodes();
  if (text_) text_->OwnCodes();
}

uint16_t GTextStringGraphic::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DrawText(this);
}

uint32_t GTextStringGraphic::StoredSize() const {
  OLSaveTableScope table;
  // An absent object is passed on as null and still counted through ReferenceSize, matching the
  // three WriteObject calls made on saving.
  return GGraphic::StoredSize() + kFixedOwnPartBytes + model::ReferenceSize(font_.get()) +
         model::ReferenceSize(text_.get()) + model::ReferenceSize(escapements_.get());
}

template <class Medium>
void GTextStringGraphic::SaveOwnPart(Medium& medium) const {
  // Comes before the font is written, so that the font already knows of these codes when it is
  // stored.
  RegisterCodes();
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, font_.get());
  model::WriteObject(medium, text_.get());
  model::WriteObject(medium, escapements_.get());
  model::WriteField(medium, totalAdvance_);
  model::WriteField(medium, perRunFlag_);
  model::WriteField(medium, position_.x);
  model::WriteField(medium, position_.y);
}

// Escapements that cover fewer characters than the text holds would send the writers
// past their end: such data is damaged and the restore fails.
template <class Medium>
void GTextStringGraphic::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  std::unique_ptr<GDownloadableFontProxy> font;
  std::unique_ptr<GTextString> text;
  std::unique_ptr<GTextEscapements> escapements;
  int16_t totalAdvance = 0;
  int32_t perRunFlag = 0;
  GPoint position;
  if (!model::RestoreOptionalOwnedObject(medium, font) || !model::RestoreOptionalOwnedObject(medium, text) ||
      !model::RestoreOptionalOwnedObject(medium, escapements) || !model::ReadField(medium, totalAdvance) ||
      !model::ReadField(medium, perRunFlag) || !model::ReadField(medium, position.x) ||
      !model::ReadField(medium, position.y)) {
    return;
  }
  // More escapements than characters are accepted, and the check is skipped if either object is
  // absent. It runs before the members are replaced, so rejected data leaves the graphic as it
  // was.
  if (text && escapements && escapements->CharacterCount() < text->Length()) return model::FailRestore(medium);
  font_ = std::move(font);
  text_ = std::move(text);
  escapements_ = std::move(escapements);
  totalAdvance_ = totalAdvance;
  perRunFlag_ = perRunFlag;
  position_ = position;
}

bool GTextStringGraphic::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The class id is compared first, which makes the cast below valid.
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  auto* graphic = static_cast<const GTextStringGraphic*>(other);
  // The plain values are compared before the owned objects, whose comparison may go through whole
  // runs of codes.
  return totalAdvance_ == graphic->totalAdvance_ && position_ == graphic->position_ &&
         EquivalentOrBothAbsent(font_, graphic->font_) && EquivalentOrBothAbsent(text_, graphic->text_) &&
         EquivalentOrBothAbsent(escapements_, graphic->escapements_);
}

template class PersistablePart<GTextStringGraphic, GGraphic>;
