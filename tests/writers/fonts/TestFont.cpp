/*
 * Supplies a metrics provider and a downloadable font whose answers are fixed or set by the test,
 * and which log width and download requests. While a scope object lives, the installed maker gives
 * providers of width base 100, so a test can work out each width as 100 plus the code. Both
 * classes are registered by class id; of their own state only the provider's width base is stored.
 */
#include "TestFont.h"

#include <string>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace writers::fonts::test {
namespace {

const OLClassRegistration providerRegistration(&OLClassRegistration::Create<TestMetricsProvider>,
                                               kTestProviderClassId, "TestMetricsProvider");
const OLClassRegistration fontRegistration(&OLClassRegistration::Create<TestFont>, kTestFontClassId, "TestFont");

constexpr int32_t kSampleWidthBase = 100;

std::unique_ptr<GFontMetricsProvider> MakeSampleProvider(const GFontDescriptor&, int32_t) {
  return std::make_unique<TestMetricsProvider>(kSampleWidthBase);
}

}  // namespace

bool TestMetricsProvider::GetWidths(int32_t, uint16_t first, uint16_t last, std::span<int16_t> widths) {
  calls.push_back("range " + std::to_string(first) + "-" + std::to_string(last));
  // The call is logged before it can be refused. The span must hold exactly one width per code, so
  // 32-40 needs 9; the failing set is not consulted for a range.
  if (failRange || widths.size() != static_cast<size_t>(last - first) + 1) return false;
  // The counter is 32 bits wide because a 16-bit one would wrap when last is 65535 and the loop
  // would not end.
  for (uint32_t code = first; code <= last; ++code) widths[code - first] = WidthOf(widthBase_, code);
  return true;
}

bool TestMetricsProvider::GetWidth(int32_t, uint16_t code, int16_t& width) {
  calls.push_back("width " + std::to_string(code));
  if (failing.count(code) != 0) return false;
  width = WidthOf(widthBase_, code);
  return true;
}

uint32_t TestMetricsProvider::GlyphDataA(int32_t, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) {
  calls.push_back("glyphA " + std::to_string(code) + " size " + std::to_string(sizeValue));
  // Three bytes here and five from GlyphDataB let a test tell which was asked; each byte is the
  // low byte of the code, so 0x141 gives 41 41 41.
  data.assign(3, static_cast<uint8_t>(code));
  return 3;
}

uint32_t TestMetricsProvider::GlyphDataB(int32_t, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) {
  calls.push_back("glyphB " + std::to_string(code) + " size " + std::to_string(sizeValue));
  data.assign(5, static_cast<uint8_t>(code));
  return 5;
}

bool TestMetricsProvider::IsEquivalentTo(const MPersistentObject* other) const {
  auto* provider = dynamic_cast<const TestMetricsProvider*>(other);
  // Of this class's own fields only the stored width base counts; the failure settings and the
  // call log may differ.
  return provider != nullptr && MPersistentObject::IsEquivalentTo(other) && provider->widthBase_ == widthBase_;
}

template <class Medium>
void TestMetricsProvider::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, widthBase_);
}

template <class Medium>
void TestMetricsProvider::RestoreOwnPart(Medium& medium) {
  int32_t widthBase = 0;
  // The member changes only when the version matches and the value was read; otherwise it keeps
  // what it had.
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, widthBase)) widthBase_ = widthBase;
}

int32_t TestFont::DownloadCharacter(uint32_t code, int32_t glyphSelector) {
  downloaded.emplace_back(code, glyphSelector);
  return failingDownloads.count(code) != 0 ? 0 : 1;
}

int32_t TestFont::Download(int32_t mode, int32_t request) {
  calls.push_back("download " + std::to_string(mode) + " " + std::to_string(request));
  return 7;
}

int32_t TestFont::RegisterText(std::span<const uint16_t> text, int32_t mode) {
  calls.push_back("register " + std::to_string(text.size()) + " " + std::to_string(mode));
  return 5;
}

// The test font stores nothing of its own.
template <class Medium>
void TestFont::SaveOwnPart(Medium&) const {}

template <class Medium>
void TestFont::RestoreOwnPart(Medium&) {}

GFontDescriptor SampleDescriptor(const char* name) {
  GFontDescriptor descriptor;
  descriptor.yResolution = 600;
  descriptor.xResolution = 600;
  descriptor.ascent = 40;
  descriptor.descent = 10;
  descriptor.weight = 400;
  descriptor.glyphSelector = 16;
  descriptor.xScale = 1.0F;
  descriptor.yScale = 1.0F;
  descriptor.size = 50;
  descriptor.cellWidth = 30;
  // Codes 32 to 126 make 95 characters, and with the sample provider their widths run from 132 to
  // 226.
  descriptor.firstCharacter = 32;
  descriptor.lastCharacter = 126;
  descriptor.defaultCharacter = 32;
  descriptor.name = name;
  descriptor.unitsPerEm = 2048;
  return descriptor;
}

ProviderMakerScope::ProviderMakerScope() { GFontMetricsProvider::InstallMaker(&MakeSampleProvider); }

// Installs null, not the maker that was there before, so scopes must not be nested: the inner
// one's end leaves the outer without a maker.
ProviderMakerScope::~ProviderMakerScope() { GFontMetricsProvider::InstallMaker(nullptr); }

TestMetricsProvider& ProviderOf(GDownloadableFont& font) {
  // The reference cast throws std::bad_cast for a provider of another class.
  return dynamic_cast<TestMetricsProvider&>(*font.MetricsProvider());
}

}  // namespace writers::fonts::test

template class PersistablePart<writers::fonts::test::TestMetricsProvider, GFontMetricsProvider>;
template class PersistablePart<writers::fonts::test::TestFont, GDownloadableFont>;
