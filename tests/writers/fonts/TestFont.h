#pragma once
// A concrete text font and metrics provider for the tests, as the print-time side would
// supply them: the provider answers a width for every code from a fixed rule, except the
// codes (and the range query) it is told to fail; the font records the characters it is
// asked to download and what its registrations were given.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/core/Persistable.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GFontMetricsProvider.h"

namespace writers::fonts::test {

inline constexpr uint16_t kTestProviderClassId = 0x7F40;
inline constexpr uint16_t kTestFontClassId = 0x7F41;

class TestMetricsProvider : public Persistable<TestMetricsProvider, GFontMetricsProvider> {
 public:
  static constexpr uint16_t kClassId = kTestProviderClassId;
  static constexpr uint32_t kVersion = 1;

  TestMetricsProvider() = default;
  explicit TestMetricsProvider(int32_t widthBase) : widthBase_(widthBase) {}
  TestMetricsProvider(const TestMetricsProvider& other)
      : Persistable(other), failing(other.failing), failRange(other.failRange), widthBase_(other.widthBase_) {}

  // widthBase + code for every code not failing.
  static int16_t WidthOf(int32_t widthBase, uint32_t code) { return static_cast<int16_t>(widthBase + code); }

  bool GetWidths(int32_t deviceHandle, uint16_t first, uint16_t last, std::span<int16_t> widths) override;
  bool GetWidth(int32_t deviceHandle, uint16_t code, int16_t& width) override;
  uint32_t GlyphDataA(int32_t deviceHandle, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) override;
  uint32_t GlyphDataB(int32_t deviceHandle, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) override;
  uint32_t StoredSize() const override { return MPersistentObject::StoredSize() + 8; }
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  int32_t WidthBase() const { return widthBase_; }

  std::set<uint16_t> failing;
  bool failRange = false;
  // Every call as text: "range 32-40", "width 65", "glyphA 7 size 12".
  std::vector<std::string> calls;

 private:
  friend class PersistablePart<TestMetricsProvider, GFontMetricsProvider>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t widthBase_ = 0;
};

class TestFont : public Persistable<TestFont, GDownloadableFont> {
 public:
  static constexpr uint16_t kClassId = kTestFontClassId;
  static constexpr uint32_t kVersion = 1;

  TestFont() = default;
  TestFont(const GFontDescriptor& descriptor, const GFontPlacement& placement, int32_t deviceHandle)
      : Persistable(descriptor, placement, deviceHandle) {}
  TestFont(const TestFont& other) : Persistable(other) {}

  int32_t IsReady() override { return ready; }
  int32_t DownloadCharacter(uint32_t code, int32_t glyphSelector) override;
  int32_t Download(int32_t mode, int32_t request) override;
  int32_t RegisterText(std::span<const uint16_t> text, int32_t mode) override;
  void TakeOver(GDownloadableFont& newer) override { tookOverRevision = newer.Revision(); }

  int32_t ready = 1;
  // What DownloadCharacter answers for each code (1 when not listed).
  std::set<uint32_t> failingDownloads;
  std::vector<std::pair<uint32_t, int32_t>> downloaded;
  std::vector<std::string> calls;
  uint32_t tookOverRevision = 0;

 private:
  friend class PersistablePart<TestFont, GDownloadableFont>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

// A font of characters 32..126, default character 32, with a provider of width base 100
// (the installed maker makes it) and the name given.
GFontDescriptor SampleDescriptor(const char* name = "Sample");
// Installs a maker of TestMetricsProvider(100) for the lifetime of the scope.
class ProviderMakerScope {
 public:
  ProviderMakerScope();
  ~ProviderMakerScope();
  ProviderMakerScope(const ProviderMakerScope&) = delete;
  ProviderMakerScope& operator=(const ProviderMakerScope&) = delete;
};

// The provider of a test font (made by the scope's maker).
TestMetricsProvider& ProviderOf(GDownloadableFont& font);

}  // namespace writers::fonts::test

extern template class PersistablePart<writers::fonts::test::TestMetricsProvider, GFontMetricsProvider>;
extern template class PersistablePart<writers::fonts::test::TestFont, GDownloadableFont>;
