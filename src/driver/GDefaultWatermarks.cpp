/*
 * Builds the starting watermark records and adds them to a pool. The caller picks the code page,
 * for which ResourceCodePage can read the module's version resource, and AppendTo turns it into
 * one font shared by all four records. Each record then combines strings loaded from the module
 * with the fixed numbers of the table. Name, text and size carry over from record to record, so
 * the table's order matters.
 */
#include "driver/GDefaultWatermarks.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/values/TextConversion.h"
#include "ol/strings/OLCString.h"
#include "platform/resources/VersionInfo.h"

namespace {

constexpr const char* kArial = "Arial";

struct CodePageFont {
  uint32_t codePage;
  GDefaultWatermarks::Font font;
};

// The far-east faces are kept as their bytes in their own code pages.
constexpr CodePageFont kFonts[] = {
    {874, {222, kArial}},
    {932, {128, "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9"}},
    {936, {134, "\xcb\xce\xcc\xe5"}},
    {949, {129, "\xb9\xd9\xc5\xc1"}},
    {950, {136, "\xb7\x73\xb2\xd3\xa9\xfa\xc5\xe9"}},
    {1200, {0, kArial}},
    {1250, {238, kArial}},
    {1251, {204, kArial}},
    {1252, {0, kArial}},
    {1253, {161, kArial}},
    {1254, {162, kArial}},
    {1255, {177, kArial}},
    {1256, {178, kArial}},
    {1257, {186, kArial}},
    {1361, {130, kArial}},
};
// Used for code pages the table lacks, including the 0 that ResourceCodePage returns on failure.
constexpr GDefaultWatermarks::Font kOtherFont = {255, kArial};

// One default record: where its name, text and size come from, its style and its
// predefined number. A name id of 0 leaves the name empty; the text is the name's string
// unless a text id of its own is given.
struct DefaultRecord {
  uint16_t nameId;
  uint16_t textId;
  uint16_t sizeId;
  int16_t style;
  int16_t predefined;
};

// The records enter the pool in this order, which is not that of their predefined numbers: 3 comes
// before 2.
constexpr DefaultRecord kRecords[] = {
    {0, 11060, 11077, 0, 0},
    {11074, 11074, 11078, 1, 1},
    {11076, 11076, 11079, 1, 3},
    {11075, 11075, 11080, 1, 2},
};
constexpr int16_t kFirstSize = 100;
constexpr int16_t kDiagonal = 1;

// The decimal number at the start of the text (an optional sign, then digits), kept
// within 16 bits; nullopt when the text starts with neither.
std::optional<int16_t> LeadingNumber(const OLWString& text) {
  uint32_t at = 0;
  const bool negative = at < text.Length() && text.CharAt(at) == u'-';
  // The sign is skipped before the digit check, so a lone "-" or "+" gives nullopt.
  if (at < text.Length() && (text.CharAt(at) == u'-' || text.CharAt(at) == u'+')) ++at;
  if (at == text.Length() || text.CharAt(at) < u'0' || text.CharAt(at) > u'9') return std::nullopt;
  int32_t value = 0;
  for (; at < text.Length() && text.CharAt(at) >= u'0' && text.CharAt(at) <= u'9'; ++at) {
    // Capping at every digit keeps the next step within 32 bits, as 32767 * 10 + 9 is 327679.
    // "40000" thus gives 32767 and "-40000" gives -32767.
    value = std::min(value * 10 + (text.CharAt(at) - u'0'), 0x7FFF);
  }
  return static_cast<int16_t>(negative ? -value : value);
}

// The string of the module, or nullopt when it has none of that id.
std::optional<OLWString> ModuleString(HMODULE module, uint16_t id) {
  OLWString wide;
  // An empty string counts as missing too, so the caller keeps its earlier value.
  if (id == 0 || LoadModuleText(module, id, wide) == 0) return std::nullopt;
  return wide;
}

OLCString Narrow(const OLWString& wide) {
  OLCString narrow;
  (void)WideToNarrow(wide, narrow);
  return narrow;
}

}  // namespace

GDefaultWatermarks::Font GDefaultWatermarks::FontFor(uint32_t codePage) {
  for (const CodePageFont& entry : kFonts) {
    if (entry.codePage == codePage) return entry.font;
  }
  return kOtherFont;
}

// Each failing step returns 0: no version resource, an unreadable block, or a translation entry
// too short to hold a code page.
uint32_t GDefaultWatermarks::ResourceCodePage(const OLWString& modulePath) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(modulePath.Data(), &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(modulePath.Data(), handle, size, block.data())) return 0;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) || length < 4) return 0;
  const auto* bytes = static_cast<const BYTE*>(value);
  // A translation entry is a 16-bit language followed by a 16-bit code page, low byte first: bytes
  // B0 04 in places 2 and 3 give 0x04B0, which is 1200.
  return static_cast<uint32_t>(bytes[2] | (bytes[3] << 8));
}

void GDefaultWatermarks::AppendTo(MPersistentObject& pool, HMODULE resources, uint32_t codePage, int16_t level) {
  const Font font = FontFor(codePage);
  // These three live outside the loop so that a missing string leaves the previous record's value
  // in place.
  OLCString name;
  OLCString text;
  int16_t size = kFirstSize;
  for (const DefaultRecord& entry : kRecords) {
    // An id of 0 never loads, so without this line a nameless record would inherit the name before
    // it.
    if (entry.nameId == 0) name = OLCString("");
    if (std::optional<OLWString> loaded = ModuleString(resources, entry.nameId)) name = Narrow(*loaded);
    if (std::optional<OLWString> loaded = ModuleString(resources, entry.textId)) text = Narrow(*loaded);
    if (std::optional<OLWString> loaded = ModuleString(resources, entry.sizeId)) {
      // Text that does not start with a number also keeps the size so far: after a record of 80,
      // "large" leaves 80.
      size = LeadingNumber(*loaded).value_or(size);
    }
    auto record = std::make_unique<GAttributeComposite>(attr::kWatermarkRecord);
    record->Add(new GStringAttribute(name, attr::kWatermarkName));
    record->Add(new GStringAttribute(text, attr::kWatermarkText));
    record->Add(new GStringAttribute(font.face, attr::kWMFont));
    // The level serves as shade and as red, green and blue alike, which makes the colour a grey.
    const std::pair<int32_t, int16_t> values[] = {
        {attr::kWMFontCharSet, font.charSet}, {attr::kWMFontStyle, entry.style}, {attr::kWMFontWeight, 0},
        {attr::kWMFontSize, size},           {attr::kWMFontWidth, 0},           {attr::kWMFontEscapement, kDiagonal},
        {attr::kWMCustomAngle, 0},           {attr::kWMOffsetX, 0},             {attr::kWMOffsetY, 0},
        {attr::kWMShadeLevel, level},        {attr::kWMColorRed, level},        {attr::kWMColorGreen, level},
        {attr::kWMColorBlue, level},         {attr::kWatermarks, entry.predefined}};
    for (const auto& [id, value] : values) record->Add(new GValueAttribute(value, id));
    // The pool takes the finished record over; until then the unique_ptr owns it.
    pool.Add(record.release());
  }
}
