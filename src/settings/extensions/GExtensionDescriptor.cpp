/*
 * Converts a descriptor between a fixed byte record, its own strings and flags, and a settings
 * entry. One table gives every text its offset, field size and attribute id, so the conversions
 * share the same text indexes. Texts are cut to their fields on the way in, which lets ToBytes
 * copy them without checking lengths.
 */
#include "settings/extensions/GExtensionDescriptor.h"

#include <cstring>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/extensions/ExtensionInterface.h"

namespace {

struct TextField {
  size_t offset;
  size_t size;
  int32_t attribute;
};

// Indexed by text number. The gap after the third field (80 + 32 = 112, next offset 116) holds the
// four flag bytes, and the last field ends at 216 + 60 = 276, the record size.
constexpr std::array<TextField, GExtensionDescriptor::kTextCount> kTextFields = {{
    {0, 40, attr::kExtensionDescriptorText1},
    {40, 40, attr::kExtensionDescriptorText2},
    {80, 32, attr::kExtensionDescriptorText3},
    {116, 30, attr::kExtensionDescriptorText4},
    {146, 30, attr::kExtensionDescriptorText5},
    {176, 40, attr::kExtensionDescriptorText6},
    {216, 60, attr::kExtensionDescriptorText7},
}};

// The text of a field: up to its first NUL, and never its last byte, which stays the NUL.
OLCString BoundedText(const char* text, size_t available, size_t fieldSize) {
  // A 35-character string for a 30-byte field is cut to 29; a shorter one is read no further than
  // its own length.
  const size_t limit = std::min(available, fieldSize - 1);
  return OLCString(text, static_cast<uint32_t>(strnlen(text, limit)));
}

}  // namespace

GExtensionDescriptor GExtensionDescriptor::FromBytes(std::span<const uint8_t, kSize> bytes) {
  GExtensionDescriptor descriptor;
  for (size_t i = 0; i < kTextCount; ++i) {
    const TextField& field = kTextFields[i];
    descriptor.texts_[i] = BoundedText(reinterpret_cast<const char*>(bytes.data() + field.offset), field.size, field.size);
  }
  const uint8_t* flags = bytes.data() + kFlagsOffset;
  // Lowest byte first: 10 00 01 00 gives 0x00010010. Widening before the shift keeps the top byte
  // out of a signed int's sign bit.
  descriptor.flags_ = uint32_t{flags[0]} | uint32_t{flags[1]} << 8 | uint32_t{flags[2]} << 16 | uint32_t{flags[3]} << 24;
  return descriptor;
}

GExtensionDescriptor GExtensionDescriptor::FromEntry(MPersistentObject& entry) {
  GExtensionDescriptor descriptor;
  for (size_t i = 0; i < kTextCount; ++i) {
    if (const OLCString* text = AttributeAccess::String(&entry, kTextFields[i].attribute)) descriptor.SetText(i, *text);
  }
  // The cast stops sign extension: a stored -32768 becomes 0x8000, not 0xFFFF8000.
  descriptor.flags_ = static_cast<uint16_t>(AttributeAccess::Value(&entry, attr::kExtensionFlags).value_or(0));
  return descriptor;
}

void GExtensionDescriptor::SetText(size_t index, const OLCString& text) {
  texts_[index] = BoundedText(text.Data(), text.Length(), kTextFields[index].size);
}

GExtensionDescriptor::Bytes GExtensionDescriptor::ToBytes() const {
  Bytes bytes{};
  for (size_t i = 0; i < kTextCount; ++i) {
    // The zeroed array supplies the padding and the closing NUL, since only the characters
    // themselves are copied.
    std::memcpy(bytes.data() + kTextFields[i].offset, texts_[i].Data(), texts_[i].Length());
  }
  for (size_t i = 0; i < 4; ++i) bytes[kFlagsOffset + i] = static_cast<uint8_t>(flags_ >> (8 * i));
  return bytes;
}

std::unique_ptr<MPersistentObject> GExtensionDescriptor::NewEntry(int16_t index) const {
  auto entry = std::make_unique<GAttributeComposite>(0);
  auto addText = [&](size_t i) { entry->Add(new GStringAttribute(texts_[i], kTextFields[i].attribute)); };
  // The attributes follow the order of the byte record: three texts, the flags, four texts; the
  // index, which the record does not have, comes last.
  for (size_t i = 0; i < 3; ++i) addText(i);
  entry->Add(new GValueAttribute(static_cast<int16_t>(flags_ & 0xFFFFu), attr::kExtensionFlags));
  for (size_t i = 3; i < kTextCount; ++i) addText(i);
  entry->Add(new GValueAttribute(index, attr::kExtensionIndex));
  return entry;
}

bool GExtensionDescriptor::HasRequiredTexts() const {
  for (size_t i = 0; i < kTextCount; ++i) {
    if (i != kJobModuleText && texts_[i].IsEmpty()) return false;
  }
  return !HasFlag(kKZExtHasJobModule) || !texts_[kJobModuleText].IsEmpty();
}
