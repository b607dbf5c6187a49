#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "ol/strings/OLCString.h"

class MPersistentObject;

// What an add-on extension says of itself: seven narrow texts and a flag word, exchanged
// as a 276-byte record and kept in the settings as one entry composite of the extension
// list. Every text is bounded by its field and ends with a NUL inside it, however the
// bytes came in.
class GExtensionDescriptor {
 public:
  static constexpr size_t kSize = 276;
  static constexpr size_t kTextCount = 7;
  // Text 2 identifies the extension; texts 4 and 5 name its UI and job-time modules.
  static constexpr size_t kIdentifierText = 1;
  static constexpr size_t kUIModuleText = 3;
  static constexpr size_t kJobModuleText = 4;
  static constexpr size_t kFlagsOffset = 112;

  using Bytes = std::array<uint8_t, kSize>;

  GExtensionDescriptor() = default;
  // Each text ends at its first NUL or one character before its field ends.
  static GExtensionDescriptor FromBytes(std::span<const uint8_t, kSize> bytes);
  // From an entry composite of the extension list; missing attributes give empty texts
  // and flags 0, texts too long for their fields are cut.
  static GExtensionDescriptor FromEntry(MPersistentObject& entry);

  // The 276 bytes: every text NUL-padded to its field, the flags little-endian.
  Bytes ToBytes() const;
  // A new entry composite (the caller's) with the texts, the low 16 bits of the flags and
  // the index.
  [[nodiscard]] std::unique_ptr<MPersistentObject> NewEntry(int16_t index) const;

  const OLCString& Text(size_t index) const { return texts_[index]; }
  const OLCString& Identifier() const { return texts_[kIdentifierText]; }
  uint32_t Flags() const { return flags_; }
  bool HasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
  // Texts 1, 2, 3, 4, 6 and 7 are required, and text 5 too when a job-time module is
  // announced.
  bool HasRequiredTexts() const;

 private:
  void SetText(size_t index, const OLCString& text);

  std::array<OLCString, kTextCount> texts_;
  uint32_t flags_ = 0;
};
