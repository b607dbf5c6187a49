/*
 * Exchanges a watermark's font name with the library through a fixed table of four fonts. Import
 * works on the tree's selected watermark, while export takes the watermark itself. A name outside
 * the table is neither imported nor exported, and the method returns 0.
 */
#include "settings/admin/GDMCWMFontFeature.h"

#include <iterator>
#include <string_view>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"

namespace {

constexpr const char16_t* kWMFontPath = u"printing/Watermarks/WMFont";
constexpr const char* kInitialFont = "Arial";

// The model keeps narrow text and the library wide text, hence both spellings of each name.
struct FontRow {
  const char* name;
  const char16_t* word;
};

constexpr FontRow kWMFontRows[] = {
    {"Times New Roman", u"Times New Roman"},
    {"Courier New", u"Courier New"},
    {"Helvetica", u"Helvetica"},
    {"Arial", u"Arial"},
};

// Returns the existing font or adds one set to Arial. The new attribute is handed to the
// watermark, so callers must not delete it.
GStringAttribute& EnsureFont(MPersistentObject& watermark) {
  if (GStringAttribute* font = AttributeAccess::Find<GStringAttribute>(&watermark, attr::kWMFont)) return *font;
  auto* added = new GStringAttribute(kInitialFont, attr::kWMFont);
  watermark.Add(added);
  return *added;
}

}  // namespace

GDMCWMFontFeature::GDMCWMFontFeature(GDMCLibrary& library) : GDMCFeature(library, std::size(kWMFontRows)) {}

int32_t GDMCWMFontFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  MPersistentObject* watermark = GDMCWatermarkPartFeature::SelectedWatermark(tree);
  if (watermark == nullptr) return 0;
  // Font and character set are put in place before the library is read. They stay when the read
  // fails, and these initial values are not entered in the change list.
  GStringAttribute& font = EnsureFont(*watermark);
  (void)GDMCWatermarkPartFeature::EnsureValue(*watermark, attr::kWMFontCharSet, 0);
  GDMCWideBuffer buffer(kWordCapacity);
  if (!ReadWord(kWMFontPath, buffer)) return 0;
  for (const FontRow& row : kWMFontRows) {
    if (buffer.Text() != row.word) continue;
    font.SetValue(row.name);
    // The list is optional here, and it receives a copy because the font itself stays in the
    // watermark.
    if (changes != nullptr) changes->Add(font.DeepCopy());
    return 1;
  }
  return 0;
}

int32_t GDMCWMFontFeature::Export(MPersistentObject* watermark) {
  const GStringAttribute* font = AttributeAccess::Find<GStringAttribute>(watermark, attr::kWMFont);
  if (font == nullptr) return 0;
  const std::string_view name(font->Value().Data(), font->Value().Length());
  for (const FontRow& row : kWMFontRows) {
    // The comparison is exact and includes case.
    if (name != row.name) continue;
    (void)Library().DMCSetExport(kWMFontPath, row.word);
    return 1;
  }
  return 0;
}
