/*
 * Gives a job's font its widths, glyph data, used characters and stored form. Queries go to the
 * metrics provider with the device handle, and the default character's width fills the gaps in the
 * widths. Text codes gather in a set, which DownloadUsedCharacters later walks, calling the
 * virtual DownloadCharacter on each. Saving and restoring handle the fields in the same order, and
 * a restore reads into locals before it replaces the description, placement, provider, key and
 * revision. The device handle, used characters and writer values are not stored.
 */
#include "writers/fonts/GDownloadableFont.h"

#include <algorithm>
#include <limits>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLTableScope.h"
#include "writers/fonts/GFontDatabase.h"

namespace {

// Version, the descriptor's fixed fields with the name's length word, the placement, key
// and revision: every byte of the own part but the name's characters and the provider.
constexpr uint32_t kFixedPartBytes = 118;

// An angle is stored as its whole degrees.
int32_t StoredAngle(const GAngle& angle) { return static_cast<int32_t>(angle.Value()); }

// Order and widths must match ReadDescriptor field by field, as nothing in the data marks where a
// field begins. A change here also touches kFixedPartBytes.
template <class Medium>
void WriteDescriptor(Medium& medium, const GFontDescriptor& d) {
  // The loop variable's type sets the width written, two bytes here and four in the next loop,
  // while ReadDescriptor reads by the type of the field itself.
  for (int16_t value : {d.yResolution, d.xResolution, d.ascent, d.descent, d.metric5}) model::WriteField(medium, value);
  for (int32_t value : {d.italic, d.metric7, d.metric8}) model::WriteField(medium, value);
  model::WriteField(medium, static_cast<uint16_t>(d.weight));
  model::WriteField(medium, d.glyphSelector);
  model::WriteField(medium, d.xScale);
  model::WriteField(medium, d.yScale);
  model::WriteField(medium, d.size);
  model::WriteField(medium, d.metric14);
  model::WriteField(medium, d.metric15);
  model::WriteField(medium, d.metric16);
  model::WriteField(medium, d.cellWidth);
  for (uint16_t code : {d.firstCharacter, d.lastCharacter, d.defaultCharacter, d.fourthCharacter}) {
    model::WriteField(medium, code);
  }
  model::WriteField(medium, d.name);
  model::WriteField(medium, d.metric22);
  model::WriteField(medium, d.unitsPerEm);
}

// Angles lose their fraction on the way out: 12.5 is written as 12 and comes back as 12.
template <class Medium>
void WritePlacement(Medium& medium, const GFontPlacement& p) {
  model::WriteField(medium, StoredAngle(p.angleA));
  model::WriteField(medium, StoredAngle(p.textAngle));
  model::WriteField(medium, static_cast<uint16_t>(p.requestedWeight));
  for (int32_t value : {p.italicRequested, p.value3, p.value4}) model::WriteField(medium, value);
  model::WriteField(medium, p.flags);
  model::WriteField(medium, StoredAngle(p.angleC));
  model::WriteField(medium, p.value5);
  model::WriteField(medium, p.value6);
}

template <class Medium>
[[nodiscard]] bool ReadDescriptor(Medium& medium, GFontDescriptor& d) {
  uint16_t weight = 0;
  // The chain reads from left to right and stops at the first failure, which leaves d partly
  // filled; the caller must then discard it.
  bool read = model::ReadField(medium, d.yResolution) && model::ReadField(medium, d.xResolution) &&
              model::ReadField(medium, d.ascent) && model::ReadField(medium, d.descent) &&
              model::ReadField(medium, d.metric5) && model::ReadField(medium, d.italic) &&
              model::ReadField(medium, d.metric7) && model::ReadField(medium, d.metric8) &&
              model::ReadField(medium, weight) && model::ReadField(medium, d.glyphSelector) &&
              model::ReadField(medium, d.xScale) && model::ReadField(medium, d.yScale) &&
              model::ReadField(medium, d.size) && model::ReadField(medium, d.metric14) &&
              model::ReadField(medium, d.metric15) && model::ReadField(medium, d.metric16) &&
              model::ReadField(medium, d.cellWidth) && model::ReadField(medium, d.firstCharacter) &&
              model::ReadField(medium, d.lastCharacter) && model::ReadField(medium, d.defaultCharacter) &&
              model::ReadField(medium, d.fourthCharacter) && model::ReadField(medium, d.name) &&
              model::ReadField(medium, d.metric22) && model::ReadField(medium, d.unitsPerEm);
  d.weight = weight;
  return read;
}

template <class Medium>
[[nodiscard]] bool ReadAngle(Medium& medium, GAngle& angle) {
  int32_t degrees = 0;
  if (!model::ReadField(medium, degrees)) return false;
  // The assignment goes through GAngle::Set, so a stored 450 becomes 90 and a stored -90 becomes
  // 270.
  angle = static_cast<float>(degrees);
  return true;
}

template <class Medium>
[[nodiscard]] bool ReadPlacement(Medium& medium, GFontPlacement& p) {
  uint16_t weight = 0;
  bool read = ReadAngle(medium, p.angleA) && ReadAngle(medium, p.textAngle) && model::ReadField(medium, weight) &&
              model::ReadField(medium, p.italicRequested) && model::ReadField(medium, p.value3) &&
              model::ReadField(medium, p.value4) && model::ReadField(medium, p.flags) &&
              ReadAngle(medium, p.angleC) && model::ReadField(medium, p.value5) && model::ReadField(medium, p.value6);
  // The cast back to signed restores a negative weight: -1 is written as 65535 and read as -1
  // again.
  p.requestedWeight = static_cast<int16_t>(weight);
  return read;
}

// The code set takes a plain function pointer, so the font travels as the untyped user value. It
// must be passed as a GDownloadableFont pointer, because the cast back cannot check it.
int32_t CallDownloadCharacter(uint32_t code, void* font) {
  auto* self = static_cast<GDownloadableFont*>(font);
  return self->DownloadCharacter(code, self->Descriptor().glyphSelector);
}

}  // namespace

GDownloadableFont::GDownloadableFont() = default;

// The holder count starts at 0, so whoever shares the font has to add itself; a proxy does so in
// Hold.
GDownloadableFont::GDownloadableFont(const GFontDescriptor& descriptor, const GFontPlacement& placement,
                                     int32_t deviceHandle)
    : deviceHandle_(deviceHandle),
      key_(GFontDatabase::NextFontKey()),
      descriptor_(descriptor),
      placement_(placement),
      provider_(GFontMetricsProvider::Make(descriptor, deviceHandle)) {}

// The atomic count and the owned pointers rule out a defaulted copy. A new member has to be added
// to this list by hand, or the copy starts with its default value.
GDownloadableFont::GDownloadableFont(const GDownloadableFont& other)
    : PersistablePart(other),
      deviceHandle_(other.deviceHandle_),
      revision_(other.revision_),
      key_(other.key_),
      descriptor_(other.descriptor_),
      placement_(other.placement_),
      used_(other.used_),
      writerValue1_(other.writerValue1_),
      writerValue2_(other.writerValue2_) {
  if (other.provider_ != nullptr) {
    // The cast relies on CreateCopy giving back an object of the provider's kind, which this font
    // then owns.
    provider_.reset(static_cast<GFontMetricsProvider*>(other.provider_->CreateCopy()));
  }
}

GDownloadableFont::~GDownloadableFont() = default;

// The sum has to agree with what SaveOwnPart writes. A five-character name gives 118 + 5 = 123
// bytes, to which the base part and the provider reference are added.
uint32_t GDownloadableFont::StoredSize() const {
  OLSaveTableScope table;
  return MPersistentObject::StoredSize() + kFixedPartBytes + descriptor_.name.Length() +
         model::ReferenceSize(provider_.get());
}

// The used characters, device handle and writer values are left out, so two copies that have met
// different text still count as equivalent. A null argument fails the cast and gives false.
bool GDownloadableFont::IsEquivalentTo(const MPersistentObject* other) const {
  auto* font = dynamic_cast<const GDownloadableFont*>(other);
  if (font == nullptr || !MPersistentObject::IsEquivalentTo(other)) return false;
  const bool sameProvider = provider_ == nullptr ? font->provider_ == nullptr
                                                 : provider_->IsEquivalentTo(font->provider_.get());
  return key_ == font->key_ && revision_ == font->revision_ && descriptor_ == font->descriptor_ &&
         placement_ == font->placement_ && sameProvider;
}

void GDownloadableFont::BumpRevision() {
  // Wrapping round to 0 would make the newest copy look like the oldest, so the count stays at its
  // maximum.
  if (revision_ < std::numeric_limits<uint32_t>::max()) ++revision_;
}

void GDownloadableFont::TakeOver(GDownloadableFont&) {}

bool GDownloadableFont::DefaultWidth(int16_t& width) {
  return provider_ != nullptr && provider_->GetWidth(deviceHandle_, descriptor_.defaultCharacter, width);
}

// Codes outside the character range are filled first, then the provider is asked for the rest in
// one call, and code by code only if that call fails. For a font with 32 to 126, a query for 30 to
// 40 gives the default width to 30 and 31 and asks the provider for 32 to 40.
bool GDownloadableFont::GetWidths(uint16_t first, uint16_t last, std::vector<int16_t>& widths) {
  if (last < first || provider_ == nullptr) return false;
  // The 1 is added after the widening to size_t, so a query for 0 to 65535 gets 65536 entries.
  widths.assign(static_cast<size_t>(last - first) + 1, 0);
  const uint16_t low = std::max(first, descriptor_.firstCharacter);
  const uint16_t high = std::min(last, descriptor_.lastCharacter);
  int16_t defaultWidth = 0;
  bool haveDefault = false;
  if (first < descriptor_.firstCharacter || last > descriptor_.lastCharacter || low > high) {
    if (!DefaultWidth(defaultWidth)) return false;
    haveDefault = true;
    // The counter is wider than the codes, since a 16-bit one could never pass a last code of
    // 65535 and the loop would not end.
    for (uint32_t code = first; code <= last; ++code) {
      if (code < low || code > high) widths[code - first] = defaultWidth;
    }
  }
  // No overlap with the character range means the loop above has filled every entry. With 32 to
  // 126, a query for 10 to 20 gives low 32 and high 20, and each code lies below low.
  if (low > high) return true;
  // The span begins at the slot of low, not of first: for 30 to 40 above, it starts at index 2 and
  // covers 9 entries.
  std::span<int16_t> range(widths.data() + (low - first), static_cast<size_t>(high - low) + 1);
  if (provider_->GetWidths(deviceHandle_, low, high, range)) return true;
  if (!haveDefault && !DefaultWidth(defaultWidth)) return false;
  // Each slot of the range is written again, so nothing that the failed range call left there
  // survives.
  for (uint32_t code = low; code <= high; ++code) {
    int16_t width = 0;
    widths[code - first] = provider_->GetWidth(deviceHandle_, static_cast<uint16_t>(code), width) ? width : defaultWidth;
  }
  return true;
}

bool GDownloadableFont::GetTextWidths(std::span<const uint16_t> text, std::vector<int16_t>& widths) {
  if (provider_ == nullptr) return false;
  widths.assign(text.size(), 0);
  int16_t defaultWidth = 0;
  bool haveDefault = false;
  for (size_t i = 0; i < text.size(); ++i) {
    int16_t width = 0;
    if (provider_->GetWidth(deviceHandle_, text[i], width)) {
      widths[i] = width;
      continue;
    }
    // The default width is fetched at the first miss and kept, so a text whose codes are all
    // answered never needs it.
    if (!haveDefault) {
      if (!DefaultWidth(defaultWidth)) return false;
      haveDefault = true;
    }
    widths[i] = defaultWidth;
  }
  return true;
}

int16_t GDownloadableFont::GlyphSizeValue() const {
  return static_cast<int16_t>(descriptor_.size + descriptor_.descent);
}

uint32_t GDownloadableFont::GlyphDataA(uint32_t code, std::vector<uint8_t>& data) {
  return provider_ != nullptr ? provider_->GlyphDataA(deviceHandle_, GlyphSizeValue(), code, data) : 0;
}

uint32_t GDownloadableFont::GlyphDataB(uint32_t code, std::vector<uint8_t>& data) {
  return provider_ != nullptr ? provider_->GlyphDataB(deviceHandle_, GlyphSizeValue(), code, data) : 0;
}

// Repeated codes count in the answer but not in the set: 65, 65, 66 answers 3 and adds at most two
// codes.
uint32_t GDownloadableFont::AddTextCodes(std::span<const uint16_t> text) {
  for (uint16_t code : text) used_.Add(code);
  return static_cast<uint32_t>(text.size());
}

// A character that answers 0 does not stop the walk; only the highest code decides. If 65 answers
// 0 and 66 answers 1, the result is IsReady's. DownloadCharacter must not add or remove used
// characters meanwhile.
int32_t GDownloadableFont::DownloadUsedCharacters() {
  return used_.ForEach(&CallDownloadCharacter, this) != 0 ? IsReady() : 0;
}

// The provider sits between the placement and the key, and RestoreOwnPart depends on that place.
template <class Medium>
void GDownloadableFont::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  WriteDescriptor(medium, descriptor_);
  WritePlacement(medium, placement_);
  model::WriteObject(medium, provider_.get());
  model::WriteField(medium, key_);
  model::WriteField(medium, revision_);
}

template <class Medium>
void GDownloadableFont::RestoreOwnPart(Medium& medium) {
  // The handle is cleared before the first read, so it is 0 even after a restore that fails.
  deviceHandle_ = 0;
  if (!model::ReadVersion(medium, kVersion)) return;
  GFontDescriptor descriptor;
  GFontPlacement placement;
  std::unique_ptr<GFontMetricsProvider> provider;
  uint32_t key = 0;
  uint32_t revision = 0;
  if (!ReadDescriptor(medium, descriptor) || !ReadPlacement(medium, placement) ||
      !model::RestoreOptionalOwnedObject(medium, provider) || !model::ReadField(medium, key) ||
      !model::ReadField(medium, revision)) {
    return;
  }
  // Reached only when every field has arrived, so a short or broken input leaves the old
  // description, provider, key and revision together.
  descriptor_ = descriptor;
  placement_ = placement;
  provider_ = std::move(provider);
  key_ = key;
  revision_ = revision;
}

// The header declares this instantiation extern, so it has to be made here, where the bodies of
// SaveOwnPart and RestoreOwnPart are known.
template class PersistablePart<GDownloadableFont, MPersistentObject>;
