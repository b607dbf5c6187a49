#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ol/strings/OLCString.h"
#include "settings/extensions/GExtensionDescriptor.h"

class MPersistentObject;

// The registered extensions of one settings tree as the extension code sees them: up to
// four descriptors by extension index, their settings strings and their count. Rebuilt
// from the settings' extension list whenever a sheet or a job starts.
class GExtensionSet {
 public:
  static constexpr int kMaxExtensions = 4;
  // The longest settings string an extension may keep.
  static constexpr uint16_t kMaxSettingsLength = 50;

  // Takes the entries of ExtensionList (987) and ExtensionSettingsList (997) of the tree.
  // Indexes run from 0 without gaps: an entry whose index lies outside 0-3, repeats one
  // already placed, or would leave a gap is refused.
  void RebuildFrom(MPersistentObject* settings);
  void Clear();

  uint16_t Count() const { return count_; }
  // Null for an index without an extension.
  const GExtensionDescriptor* Descriptor(int index) const;
  const OLCString& Settings(int index) const { return settings_[index]; }
  void SetSettings(int index, const OLCString& text) { settings_[index] = text; }
  // The last extension whose identifier equals the text exactly, or nothing.
  std::optional<int> FindByIdentifier(const char* identifier) const;

  // Copies the settings of the extension named by the identifier, at most `length`
  // characters and no NUL: 10 when it has none (or there is no such extension), 2 when
  // the buffer is shorter, 11 when it is longer, 0 when both lengths are equal.
  uint16_t CopySettings(char* buffer, uint16_t length, const char* identifier) const;

 private:
  std::array<std::optional<GExtensionDescriptor>, kMaxExtensions> descriptors_;
  std::array<OLCString, kMaxExtensions> settings_;
  uint16_t count_ = 0;
};
