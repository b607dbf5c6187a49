/*
 * Translates between one resolution word and the values of the resolution composite by way of a
 * numeric code. The import goes from the word to its row in the spec, from the row to the code in
 * kCodes and from there to the attributes; the export takes the same path backwards. One word sets
 * several attributes, so the single-attribute steps of GDMCTableFeature are not used, only a
 * spec's paths, rows and word capacity.
 */
#include "settings/admin/GDMCResolutionFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

struct ResolutionCode {
  int16_t code;
  int16_t dotsPerInch;
  int16_t bitsPerPixel;
  int16_t level;  // 0: none
};

// Codes 1, 4, 5 and 6 share 1200 dots per inch at 1 bit and differ only in the level, so the level
// has to be part of the search.
constexpr ResolutionCode kCodes[] = {
    {0, 600, 2, 0},  {1, 1200, 1, 0},   {2, 600, 1, 0},   {3, 300, 1, 0},
    {4, 1200, 1, 141}, {5, 1200, 1, 180}, {6, 1200, 1, 212},
};

// The resolution composite and its three values, all present, or none.
struct ResolutionParts {
  MPersistentObject* resolution = nullptr;
  GValueAttribute* x = nullptr;
  GValueAttribute* y = nullptr;
  GValueAttribute* bitsPerPixel = nullptr;

  explicit ResolutionParts(MPersistentObject* tree) {
    MPersistentObject* printing = tree == nullptr ? nullptr : tree->FindById(attr::kPrintingSettings);
    resolution = printing == nullptr ? nullptr : printing->FindById(attr::kResolution);
    x = AttributeAccess::Find<GValueAttribute>(resolution, attr::kResolutionX);
    y = AttributeAccess::Find<GValueAttribute>(resolution, attr::kResolutionY);
    bitsPerPixel = AttributeAccess::Find<GValueAttribute>(resolution, attr::kBitsPerPixel);
  }
  bool Complete() const { return x != nullptr && y != nullptr && bitsPerPixel != nullptr; }
};

const ResolutionCode* CodeOf(int16_t code) {
  for (const ResolutionCode& entry : kCodes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// The code of exactly these dots per inch, bits per pixel and level.
const ResolutionCode* Matching(int16_t dotsPerInch, int16_t bitsPerPixel, int16_t level) {
  for (const ResolutionCode& entry : kCodes) {
    if (entry.dotsPerInch == dotsPerInch && entry.bitsPerPixel == bitsPerPixel && entry.level == level) return &entry;
  }
  return nullptr;
}

}  // namespace

GDMCResolutionFeature::GDMCResolutionFeature(GDMCLibrary& library)
    : GDMCFeature(library, static_cast<uint16_t>(dmc::kResolution.rows.size())) {}

int32_t GDMCResolutionFeature::Import(MPersistentObject* tree, MPersistentObject*) {
  ResolutionParts parts(tree);
  if (!parts.Complete()) return 0;
  GDMCWideBuffer buffer(dmc::kResolution.wordCapacity);
  if (!ReadWord(dmc::kResolution.importPath, buffer)) return 0;
  for (const DMCValueRow& row : dmc::kResolution.rows) {
    if (buffer.Text() != row.word) continue;
    // Each row value in the spec needs an entry in kCodes, because the code found is used without
    // a null check.
    const ResolutionCode* code = CodeOf(static_cast<int16_t>(row.value));
    parts.x->SetValue(code->dotsPerInch);
    parts.y->SetValue(code->dotsPerInch);
    parts.bitsPerPixel->SetValue(code->bitsPerPixel);
    if (code->level != 0) (void)AttributeAccess::SetValue(parts.resolution, attr::kResolutionLevel, code->level);
    return 1;
  }
  return 0;
}

int32_t GDMCResolutionFeature::Export(MPersistentObject* tree) {
  ResolutionParts parts(tree);
  if (!parts.Complete()) return 0;
  const int16_t level = AttributeAccess::ValueOr(parts.resolution, attr::kResolutionLevel, 0);
  const ResolutionCode* code = Matching(parts.x->Value(), parts.bitsPerPixel->Value(), level);
  // A level without a code of its own falls back to the code without a level: 600 dots per inch at
  // 1 bit with level 141 matches nothing at first, then gives code 2.
  if (code == nullptr) code = Matching(parts.x->Value(), parts.bitsPerPixel->Value(), 0);
  if (code == nullptr) return 0;
  for (const DMCValueRow& row : dmc::kResolution.rows) {
    if (row.value == code->code) {
      (void)Library().DMCSetExport(dmc::kResolution.exportPath, row.word);
      return 1;
    }
  }
  // Reached when the code has no row in the spec; no word is written then.
  return 0;
}
