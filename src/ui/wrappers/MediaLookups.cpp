/*
 * Answers questions about papers and trays from the context's device view, settings view and
 * custom-size lookup. Custom paper codes are matched to other codes by name, tray questions walk
 * the model's composites through ForEachChild, and size limits are compared as media of the model
 * at the settings' orientation and resolution. Tray lists that the device lacks restrict nothing,
 * whereas a present but empty size list refuses every size. The two functions that translate a
 * paper code change the caller's value in place.
 */
#include "ui/wrappers/MediaLookups.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GMedia.h"
#include "model/media/GOptMediaComposite.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/values/TextConversion.h"
#include "ui/context/GSheetActions.h"
#include "ui/context/GUIContext.h"
#include "ui/context/UIMessages.h"

namespace ui {

namespace {

// Codes up to 16383 are standard papers; codes from 16384 are custom ones, which need the
// custom-size lookup for their name.
constexpr int16_t kLastStandardCode = 0x3FFF;

struct NamedSize {
  int16_t paperNumber;
  const char* name;
};

// The names are matched exactly, trailing blanks included.
constexpr NamedSize kNamedSizes[] = {
    {41, "Double Post Card"}, {42, "Executive (JIS)"}, {43, "16K"},
    {44, "8K"},               {51, "A6"},              {56, "B5 (ISO)"},
    {58, "8.5x13"},           {62, "Super B"},         {65, "A3+"},
    {66, "A3 Nobi"},          {68, "12x18 (Custom)"},  {69, "Japanese Postcard "},
    {70, "Double Japan Postcard Rotated "}, {71, "Double Postcard (JIS)"}};

constexpr int16_t kPaperSet[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 50, 52, 59, 60, 73};

// The printer's largest and smallest custom size, and the largest and smallest paper
// its duplexer turns: media of the model's pool under these codes.
constexpr int16_t kCustomMaximum = 17384;
constexpr int16_t kCustomMinimum = 17385;
constexpr int16_t kDuplexMaximum = 17388;
constexpr int16_t kDuplexMinimum = 17389;

// Where a paper lies against a pair of limit media of the model.
struct AgainstLimits {
  bool known = false;  // the paper and both limits are in the model
  bool larger = false;
  bool smaller = false;
};

// Calls `visit` with each child of `composite` of type T.
template <class T, class Visit>
void ForEachChild(MPersistentObject* composite, Visit visit) {
  // The iterator is owned here and freed on return; a null composite gives no iterator and so no
  // visits, which lets callers pass lookup results unchecked.
  std::unique_ptr<MCountedPtrIterator> children(composite != nullptr ? composite->NewIterator() : nullptr);
  while (children != nullptr && children->Advance()) {
    if (auto* child = dynamic_cast<T*>(children->Current()); child != nullptr) visit(*child);
  }
}

// Appends the installed input trays whose number `wanted` accepts.
template <class Wanted>
void AppendInputTrays(MPersistentObject* pool, std::vector<int16_t>& sources, Wanted wanted) {
  ForEachChild<GPaperHandlingDevice>(pool, [&](GPaperHandlingDevice& device) {
    // Both tests are on the device, so one that is not installed or not an input device drops all
    // its trays at once.
    if (device.IsInstalled() == 0 || device.DeviceType() != GPaperHandlingDevice::kInputDevice) return;
    ForEachChild<GTray>(&device, [&](GTray& tray) {
      if (wanted(tray.TrayNumber())) sources.push_back(tray.TrayNumber());
    });
  });
}

int16_t SettingsValue(GUIContext& context, int32_t id) {
  int value = 0;
  (void)context.SettingsView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}

// The paper of this code (0: the settings' paper size) against the limits, all at the
// settings' orientation and smaller resolution, in device dots.
AgainstLimits CompareWithLimits(GUIContext& context, int16_t code, int16_t largestCode, int16_t smallestCode) {
  if (code == 0) code = SettingsValue(context, attr::kPaperSize);
  // Looking up a custom code the user has no paper of would choose Letter as the paper
  // size: a question must not change the settings.
  if (IsPrinterPaper(context, code) == 0) return {};
  const int32_t orientation = SettingsValue(context, attr::kOrientation);
  // One resolution serves both axes: 1200 by 600 gives 600. The paper and both limits are looked
  // up with it, so their dots compare directly.
  const int16_t resolution =
      std::min(SettingsValue(context, attr::kResolutionX), SettingsValue(context, attr::kResolutionY));
  const GAttributeView device = context.DeviceView();
  const GMedia* paper = device.GetMedia(code, orientation, resolution);
  const GMedia* largest = device.GetMedia(largestCode, orientation, resolution);
  const GMedia* smallest = device.GetMedia(smallestCode, orientation, resolution);
  // With nothing to compare, neither larger nor smaller is set, and both callers read that as no
  // objection: not outside the custom limits, and within the duplex limits.
  if (paper == nullptr || largest == nullptr || smallest == nullptr) return {};
  const GPoint& size = paper->Size();
  // Each axis counts by itself, and equality is inside. With limits of 3000 by 5000 and 1000 by
  // 1500, a paper of 900 by 5100 is both larger and smaller.
  return {true, size.x > largest->Size().x || size.y > largest->Size().y,
          size.x < smallest->Size().x || size.y < smallest->Size().y};
}

// The model's list of the paper sizes the tray feeds; null when the model gives none.
const GOptMediaComposite* PermittedSizes(GUIContext& context, int16_t tray) {
  const GOptMediaComposite* found = nullptr;
  MPersistentObject* device = context.DeviceView().Composite();
  ForEachChild<GOptMediaComposite>(device != nullptr ? device->FindById(attr::kTrayChoices978) : nullptr,
                                   [&](GOptMediaComposite& sizes) {
                                     // ForEachChild cannot stop early, so the null test keeps the
                                     // first list of the tray.
                                     if (found == nullptr && sizes.TrayNumber() == tray) found = &sizes;
                                   });
  return found;
}

}  // namespace

// Goes by name: the lookup names the custom paper, and a mapping whose resource text equals that
// name supplies its PdlId. paperId stays as it was for a standard code, for a code without a name,
// and when no text matches.
void MatchCustomPaperToStandard(int16_t& paperId, GUIContext& context) {
  OLCString name;
  GCustomSizeLookup* customSizes = context.CustomSizes();
  GResourceMappingList* papers = context.PaperMappings();
  if (paperId <= kLastStandardCode || customSizes == nullptr || papers == nullptr ||
      !customSizes->NameOf(paperId, name)) {
    return;
  }
  std::unique_ptr<MCountedPtrIterator> mappings(papers->NewIterator());
  while (mappings != nullptr && mappings->Advance()) {
    const auto* mapping = dynamic_cast<const GResourceMapping*>(mappings->Current());
    if (mapping == nullptr || mapping->OsId() != 0) continue;
    OLCString text;
    (void)WideToNarrow(LoadUIString(context.ResourceModule(), static_cast<uint16_t>(mapping->ResourceId())), text);
    // name was read before the loop, so changing paperId does not disturb later comparisons; if
    // several mappings match, the last one wins.
    if (text == name) paperId = mapping->PdlId();
  }
}

void CustomPaperIdForNamedSize(int16_t& paperId, GUIContext& context) {
  const auto* size = std::find_if(std::begin(kNamedSizes), std::end(kNamedSizes),
                                  [&](const NamedSize& row) { return row.paperNumber == paperId; });
  GCustomSizeLookup* customSizes = context.CustomSizes();
  // 51 becomes the code the lookup gives for "A6"; a number outside the table, such as 50, or a
  // missing lookup gives 0.
  paperId = size != std::end(kNamedSizes) && customSizes != nullptr ? customSizes->CodeOf(size->name) : 0;
}

int IsPaperIdInSet(int16_t paperId) {
  return std::find(std::begin(kPaperSet), std::end(kPaperSet), paperId) != std::end(kPaperSet) ? 1 : 0;
}

int HasNoFormTrayAssignments(GUIContext& context) {
  // A missing table, or an attribute of another class, counts as having no assignments and answers
  // 1.
  const auto* table =
      dynamic_cast<const GFormToTrayDatabase*>(context.SettingsView().FindAttribute(attr::kFormToTrayTable,
                                                                                     GFormToTrayDatabase::kClassId));
  return table == nullptr || !table->HasTrayAssignments() ? 1 : 0;
}

// Adds to sources without clearing it. The result tells whether the device has a bin pool, so 1
// can come with nothing added.
int EnumInputSources(GUIContext& context, std::vector<int16_t>& sources) {
  const GAttributeView device = context.DeviceView();
  MPersistentObject* pool = device.FindComposite(attr::kBinPool);
  if (pool == nullptr) return 0;
  MPersistentObject* order = device.FindComposite(attr::kTraySourceList);
  if (order == nullptr) {
    AppendInputTrays(pool, sources, [](int16_t) { return true; });
    return 1;
  }
  // The order list drives the outer loop: entries 3, 1 over installed input trays 1, 2, 3 append
  // 3, 1. Tray 2 is left out because no entry names it.
  ForEachChild<GValueAttribute>(order, [&](GValueAttribute& entry) {
    AppendInputTrays(pool, sources, [&](int16_t number) { return number == entry.Value(); });
  });
  return 1;
}

int IsOutsideCustomLimits(GUIContext& context, int16_t code) {
  const AgainstLimits place = CompareWithLimits(context, code, kCustomMaximum, kCustomMinimum);
  return place.larger || place.smaller ? 1 : 0;
}

int IsWithinDuplexLimits(GUIContext& context, int16_t code) {
  const AgainstLimits place = CompareWithLimits(context, code, kDuplexMaximum, kDuplexMinimum);
  return place.larger || place.smaller ? 0 : 1;
}

int TrayTakesSize(GUIContext& context, int16_t tray, int16_t size) {
  const GOptMediaComposite* permitted = PermittedSizes(context, tray);
  if (permitted == nullptr) return 1;
  if (permitted->Count() == 0) return 0;
  int16_t matched = size;
  // Works on a copy, so that a custom paper named like a standard size is checked under the
  // standard code. One still above 0x3FFF afterwards passes without being listed.
  MatchCustomPaperToStandard(matched, context);
  if (matched > kLastStandardCode) return 1;
  for (int32_t i = 0; i < permitted->Count(); ++i) {
    if (permitted->ItemAt(static_cast<int16_t>(i)) == matched) return 1;
  }
  return 0;
}

int TrayTakesType(GUIContext& context, int16_t tray, const OLCString& type) {
  MPersistentObject* device = context.DeviceView().Composite();
  auto* refusals = dynamic_cast<MAssociationList*>(device != nullptr ? device->FindById(attr::kTrayRefusedMediaTypes)
                                                                     : nullptr);
  if (refusals == nullptr || type.Length() == 0) return 1;
  // Starts as accepted because the list holds refusals: one string equal to type under a key of
  // this tray turns it to 0, and nothing turns it back.
  int takes = 1;
  ForEachChild<MPersistentAssociation>(refusals, [&](MPersistentAssociation& entry) {
    const auto* key = dynamic_cast<const GValueAttribute*>(entry.Key());
    if (key == nullptr || key->Value() != tray) return;
    ForEachChild<GStringAttribute>(entry.Value(), [&](GStringAttribute& refused) {
      if (refused.Value() == type) takes = 0;
    });
  });
  return takes;
}

int IsPrinterPaper(GUIContext& context, int16_t code) {
  if (code <= kLastStandardCode) return 1;
  // Needed only as the output argument of NameOf; the answer is whether the lookup knows the code.
  OLCString name;
  GCustomSizeLookup* customSizes = context.CustomSizes();
  return customSizes != nullptr && customSizes->NameOf(code, name) ? 1 : 0;
}

}  // namespace ui
