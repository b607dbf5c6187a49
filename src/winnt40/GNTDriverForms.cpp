// The NT layer's spooler forms: how forms, DEVMODE paper numbers and driver media codes
// map onto one another, and the printer forms the driver adds for its own sizes.
#include <algorithm>
#include <memory>
#include <optional>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"
#include "model/media/CustomMedia.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/media/GResourceMapping.h"
#include "model/media/MediaUnit.h"
#include "model/values/TextConversion.h"
#include "platform/spooler/FormCalls.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTDriver.h"

namespace {

// Custom paper sides are kept in tenths of a millimetre and forms in thousandths: 2100 becomes
// 210000, which is 210 mm.
constexpr int32_t kTenthsToMicrometres = 100;

// Zero stands for a missing value in the callers, so a missing, zero or negative resolution
// becomes the default instead of reaching the media search.
uint16_t ResolutionOr600(int16_t value) { return value > 0 ? static_cast<uint16_t>(value) : GMedia::kDefaultResolution; }

// The settings' form-to-tray table when it assigns anything beyond the defaults.
const GFormToTrayDatabase* AssigningTable(MPersistentObject* settings) {
  // A null result means "do not filter". A missing table and one without tray assignments are
  // treated alike, so callers test the pointer and nothing else.
  const auto* table = dynamic_cast<const GFormToTrayDatabase*>(model::FindIn(settings, attr::kFormToTrayTable));
  return table != nullptr && table->HasTrayAssignments() ? table : nullptr;
}

// Forms larger than the device are offered only when the settings scale from large paper.
int32_t FitTestFor(MPersistentObject* settings) {
  // The result is the `test` argument of FormFitsDevice, where 0 switches the size check off.
  // Settings without the attribute count as not scaling, so the check stays on.
  return AttributeAccess::Value(settings, attr::kScaleFromLargePaper).value_or(0) != 0 ? 0 : 1;
}

OLCString NarrowName(const OLWString& name) {
  OLCString narrow;
  (void)WideToNarrow(name, narrow);
  return narrow;
}

// A form's size as a custom size (unit: thousandths of a millimetre, width the smaller side).
std::unique_ptr<GCustomMediaSize> CustomSizeOfForm(const FORM_INFO_1W& form, int16_t mediaCode, const OLWString& name) {
  // Sorting the sides drops the form's orientation: a form of 297000 x 210000 and one of 210000 x
  // 297000 both give width 210000 and height 297000.
  const auto small = static_cast<uint32_t>(std::min(form.Size.cx, form.Size.cy));
  const auto large = static_cast<uint32_t>(std::max(form.Size.cx, form.Size.cy));
  return std::make_unique<GCustomMediaSize>(mediaCode, NarrowName(name), kMicrometre, small, large, 0);
}

// The record points into the buffer of `name`, so the string must outlive every use of the record.
// The printable area is set to the whole sheet, from 0,0 to cx,cy.
FORM_INFO_1W FormRecord(DWORD flags, const OLWString& name, int32_t cx, int32_t cy) {
  return {flags, const_cast<LPWSTR>(name.Data()), {cx, cy}, {0, 0, cx, cy}};
}

// Index 5 gives 0x4005. Index 0 gives 0x4000, the code that also stands for the settings' custom
// size, and an index above 0x3FFF no longer fits a positive int16_t.
int16_t FormCode(uint32_t index) { return static_cast<int16_t>(GDriver::kFirstFormCode + index); }

}  // namespace

MPersistentObject* GNTDriver::RefreshDefaultSettings() {
  SetDefaultSettings(BuildDefaultSettings());
  return DefaultSettings();
}

GNTDriver::Placement GNTDriver::HandlerPlacement() const {
  Placement at;
  // Before the first SetDevMode the answer is the Placement defaults: 600 x 600 dpi, upright.
  if (!handler_) return at;
  at.xResolution = ResolutionOr600(handler_->GetResolutionX());
  at.yResolution = ResolutionOr600(handler_->GetResolutionY());
  // Every orientation other than portrait becomes 90, so a caller cannot tell the two landscape
  // directions apart from this value.
  at.rotation = handler_->GetDevMode()->dmOrientation == DMORIENT_PORTRAIT ? 0 : 90;
  return at;
}

// The two resolutions sit inside a Resolution composite, while the orientation is read from the
// settings directly and used as degrees. What is missing falls back to 600 dpi and to rotation 0.
GNTDriver::Placement GNTDriver::SettingsPlacement(MPersistentObject* settings) {
  MPersistentObject* resolution = model::FindIn(settings, attr::kResolution);
  return {ResolutionOr600(AttributeAccess::Value(resolution, attr::kResolutionX).value_or(0)),
          ResolutionOr600(AttributeAccess::Value(resolution, attr::kResolutionY).value_or(0)),
          AttributeAccess::Value(settings, attr::kOrientation).value_or(0)};
}

// Paper numbers and form codes are positions in this list, so they hold only while the spooler's
// order stands. Adding or deleting a form can shift them.
GFormList GNTDriver::EnumForms() { return GFormList::Enumerate(GetPrinterHandle()); }

GFormList GNTDriver::GetFormByName(const OLWString& name) { return GFormList::ByName(GetPrinterHandle(), name); }

int32_t GNTDriver::FormFitsDevice(const FORM_INFO_1W& form, uint16_t xResolution, uint16_t yResolution,
                                  int32_t rotation, int32_t test) {
  // With test 0 even a model without a media pool accepts the form. With the test on, a missing
  // pool or a missing limit media refuses it.
  if (test == 0) return 1;
  GMediaPool* pool = GetMediaPool();
  if (pool == nullptr) return 0;
  // The model's pool may hold its sizes upright only; a size turned sideways is compared
  // upright either way.
  auto limit = [&](int16_t code) -> std::optional<GFormList::Micrometres> {
    GMedia* media = pool->FindByCode(code, rotation, xResolution, yResolution);
    if (media == nullptr) media = pool->FindByCode(code, 0, xResolution, yResolution);
    if (media == nullptr) return std::nullopt;
    return GFormList::SizeOf(*media);
  };
  const std::optional<GFormList::Micrometres> smallest = limit(kSmallestCustomSize);
  const std::optional<GFormList::Micrometres> largest = limit(kLargestCustomSize);
  if (!smallest || !largest) return 0;
  // The limits are inclusive and each side is compared with its own limit, without swapping. With
  // limits of 90000 x 140000 and 297000 x 432000, a form of 210000 x 297000 fits, while 305000 x
  // 400000 fails on its width alone.
  return smallest->x <= form.Size.cx && form.Size.cx <= largest->x && smallest->y <= form.Size.cy &&
                 form.Size.cy <= largest->y
             ? 1
             : 0;
}

int32_t GNTDriver::IsFormSupported(const GFormList& forms, uint32_t index, uint16_t xResolution, uint16_t yResolution,
                                   int32_t rotation, int32_t test) {
  if (index >= forms.Count()) return 0;
  MPersistentObject* physical = model::FindIn(GetDefaultSettings(), attr::kPhysicalSettings);
  // Owns the physical settings when they had to be loaded. It must live to the end of the method,
  // because `physical` and the table found in it point into this object.
  std::unique_ptr<MPersistentObject> stored;
  if (physical == nullptr) {
    stored = LoadSettingsObject(attr::kPhysicalSettings);
    physical = stored.get();
  }
  if (FormFitsDevice(forms.At(index), xResolution, yResolution, rotation, test) == 0) return 0;
  // Mappings are keyed by paper number, not by index: the form at index 8 is looked up as number
  // 9.
  GResourceMapping* mapping = GetPaperMappings() ? GetPaperMappings()->FindByOsId(static_cast<uint16_t>(index + 1))
                                                 : nullptr;
  const GFormToTrayDatabase* table = AssigningTable(physical);
  // A form that is not built in needs no mapping, since its code comes from its position. It is
  // refused here only when an assigning table lacks that code.
  if (!forms.IsBuiltin(index)) {
    return table == nullptr || table->HasForm(static_cast<uint16_t>(FormCode(index))) ? 1 : 0;
  }
  // A built-in form is known to the model through its mapping alone; without one there is no model
  // code to look up in the table.
  if (mapping == nullptr) return 0;
  return table == nullptr || table->HasForm(static_cast<uint16_t>(mapping->PdlId())) ? 1 : 0;
}

int32_t GNTDriver::MatchMediaSize(int32_t rotation, uint16_t resolution, int32_t test, uint16_t paperNumber) {
  const GFormList forms = EnumForms();
  // Number 0 has to be refused before the subtraction, which would wrap around to a huge index.
  if (paperNumber == 0 || paperNumber > forms.Count()) return 0;
  return FormFitsDevice(forms.At(paperNumber - 1U), resolution, resolution, rotation, test);
}

int32_t GNTDriver::PaperIdToMediaCode(uint16_t paperNumber, int16_t& mediaCode) {
  // Tested before the form list is read, so number 256 means the custom size whatever forms the
  // spooler holds.
  if (paperNumber == kCustomPaperNumber) {
    mediaCode = kFirstFormCode;
    return 1;
  }
  // The highest paper number that gets a code is 16384: its index 16383 is 0x3FFF, and 0x4000 +
  // 0x3FFF is 0x7FFF, the largest int16_t.
  const GFormList forms = EnumForms();
  // Codes past 0x7FFF cannot be given: such a form has no media code.
  if (paperNumber == 0 || paperNumber > forms.Count() || paperNumber > 0x7FFF - kFirstFormCode + 1) return 0;
  // Built-in forms take the model's code from the base class's translation, not a code made from
  // their position.
  if (forms.IsBuiltin(paperNumber - 1U)) return GDriver::PaperIdToMediaCode(paperNumber, mediaCode);
  mediaCode = FormCode(paperNumber - 1U);
  return 1;
}

int32_t GNTDriver::MediaCodeToPaperId(int16_t mediaCode, uint16_t& paperNumber) {
  if (mediaCode == kFirstFormCode) {
    paperNumber = kCustomPaperNumber;
    return 1;
  }
  // Pure arithmetic, without asking the spooler: 0x4005 becomes 6 even when there is no sixth
  // form. Whoever uses the number must check it against the list, as MediaForForm does.
  if (mediaCode > kFirstFormCode) {
    paperNumber = static_cast<uint16_t>(mediaCode - kFirstFormCode + 1);
    return 1;
  }
  return StandardCodeToPaperId(mediaCode, paperNumber, false);
}

int32_t GNTDriver::StandardCodeToPaperId(int16_t mediaCode, uint16_t& paperNumber, bool byName) {
  uint16_t mapped = 0;
  // The mappings come first, and a mapped number of 0 counts as no mapping. Only then are the
  // model's media and the spooler's forms compared.
  if (GDriver::MediaCodeToPaperId(mediaCode, mapped) != 0 && mapped != 0) {
    paperNumber = mapped;
    return 1;
  }
  GMediaPool* pool = GetMediaPool();
  const Placement at = HandlerPlacement();
  GMedia* media = pool == nullptr ? nullptr : pool->FindByCode(mediaCode, at.rotation, at.xResolution, at.yResolution);
  if (media == nullptr && pool != nullptr) media = pool->FindByCode(mediaCode, 0, at.xResolution, at.yResolution);
  // The media is required even with `byName`: a code the pool does not know fails here, before any
  // name is compared.
  if (media == nullptr) return 0;
  OLWString mappingName;
  if (byName) {
    GResourceMapping* mapping = GetPaperMappings() ? GetPaperMappings()->FindByPdlId(mediaCode) : nullptr;
    if (mapping != nullptr && mapping->ResourceId() != 0) {
      (void)LoadResourceText(GetResourceModulePath(), static_cast<uint16_t>(mapping->ResourceId()), mappingName);
    }
  }
  const GFormList forms = EnumForms();
  for (uint32_t i = 0; i < forms.Count(); ++i) {
    if (forms.IsBuiltin(i)) continue;
    // The length check matters when no name was asked for or its text could not be loaded: an
    // empty name would otherwise equal that of a nameless form.
    const bool named = mappingName.Length() != 0 && forms.NameOf(i).CompareWithString(mappingName) == 0;
    // Size and name are tested together on each form, so the first form in spooler order that
    // meets either one wins. A name match early in the list beats a size match further on.
    if (GFormList::Matches(forms.At(i), *media) || named) {
      paperNumber = static_cast<uint16_t>(i + 1);
      return 1;
    }
  }
  return 0;
}

// Goes from code to paper number to form to media: 0x4005 becomes number 6, and then the code of
// the model media with that form's size. The given code comes back when no number or media is
// found, or when the media's code is 4000 or more.
int16_t GNTDriver::TranslateMediaCode(MPersistentObject* settings, int16_t mediaCode) {
  uint16_t paperNumber = 0;
  if (MediaCodeToPaperId(mediaCode, paperNumber) == 0) return mediaCode;
  const std::unique_ptr<GMedia> media = MediaForForm(paperNumber, SettingsPlacement(settings));
  return media && media->MediaCode() < 4000 ? media->MediaCode() : mediaCode;
}

int32_t GNTDriver::PutFormFromCustomSize(const GCustomMediaSize& size, DWORD flags, int32_t update) {
  // Must stay alive until the spooler call returns, because the form record holds a pointer to its
  // characters.
  const OLWString name = WideFromNarrow(size.Name());
  const MediaSizePair micrometres = size.SizeIn(kMicrometre);
  FORM_INFO_1W record = FormRecord(flags, name, static_cast<int32_t>(micrometres.width),
                                   static_cast<int32_t>(micrometres.height));
  // The lookup decides between adding and changing. An existing user form is overwritten only when
  // `update` is not 0; otherwise the call answers 0 and leaves it as it was.
  const GFormList existing = GetFormByName(name);
  if (existing.IsEmpty()) return AddFormW(GetPrinterHandle(), 1, reinterpret_cast<BYTE*>(&record)) ? 1 : 0;
  if (existing.IsBuiltin(0) || update == 0) return 0;
  return SetFormW(GetPrinterHandle(), const_cast<LPWSTR>(name.Data()), 1, reinterpret_cast<BYTE*>(&record)) ? 1 : 0;
}

// On success the list takes over `size`; on 0 it still belongs to the caller. The form is put into
// the spooler first because the size's media code depends on where the form ends up in the list.
int32_t GNTDriver::DefineCustomMedia(GCustomMediaSize* size, MPersistentObject* list) {
  if (size == nullptr || list == nullptr) return 0;
  if (PutFormFromCustomSize(*size, FORM_USER, 1) != 1) return 0;
  // The forms are read again to learn the new form's position. Index 0 is refused along with "not
  // found", because its code would be 0x4000, the settings' custom size.
  const int32_t index = EnumForms().LastIndexOf(WideFromNarrow(size->Name()));
  // Without its form the size cannot be listed, and the caller keeps it.
  if (index <= 0) return 0;
  size->SetMediaCode(FormCode(static_cast<uint32_t>(index)));
  for (MPersistentObject* item : model::ItemsOf(list)) {
    auto* custom = dynamic_cast<GCustomMediaSize*>(item);
    // An older entry of the same name is replaced, so redefining a size does not list it twice.
    // The comparison with `size` keeps the caller's own object from being deleted.
    if (custom != nullptr && custom != size && custom->Name().CompareWithString(size->Name()) == 0) {
      delete list->Remove(custom);
      break;
    }
  }
  list->Add(size);
  return 1;
}

int32_t GNTDriver::DeleteCustomMedia(GCustomMediaSize* size, MPersistentObject* list, MPersistentObject* settings) {
  if (size == nullptr || list == nullptr) return 0;
  const OLWString name = WideFromNarrow(size->Name());
  // The spooler goes first: when it refuses the deletion, the list is left untouched.
  if (!DeleteFormW(GetPrinterHandle(), const_cast<LPWSTR>(name.Data()))) return 0;
  // The whole list is refilled because a deleted form can shift the positions, and with them the
  // codes, of the forms behind it. `size` may be one of the removed items and must not be used
  // from here on.
  list->RemoveAll();
  (void)AddFormSizes(list, SettingsPlacement(settings), FitTestFor(settings));
  return 1;
}

int32_t GNTDriver::IsBuiltinForm(const GCustomMediaSize& size) {
  const GFormList form = GetFormByName(WideFromNarrow(size.Name()));
  return !form.IsEmpty() && form.IsBuiltin(0) ? 1 : 0;
}

namespace {

// Walks the forms offered as paper; `filter` applies the settings' form-to-tray table.
int32_t EnumOfferedForms(GNTDriver& driver, GDriver::FormCallback callback, void* context, int32_t test,
                         MPersistentObject* settings, bool filter) {
  const GNTDriver::Placement at = GNTDriver::SettingsPlacement(settings);
  const GFormToTrayDatabase* table = filter ? AssigningTable(settings) : nullptr;
  const GFormList forms = driver.EnumForms();
  GResourceMappingList* mappings = driver.GetPaperMappings();
  int32_t calls = 0;
  for (uint32_t i = 0; i < forms.Count(); ++i) {
    if (driver.FormFitsDevice(forms.At(i), at.xResolution, at.yResolution, at.rotation, test) == 0) continue;
    GResourceMapping* mapping =
        forms.IsBuiltin(i) && mappings != nullptr ? mappings->FindByOsId(static_cast<uint16_t>(i + 1)) : nullptr;
    // A built-in form without a usable mapping is still offered, under the code of its position.
    // IsFormSupported differs here and refuses such a form.
    const int16_t code = mapping != nullptr && mapping->OsId() != 0 ? mapping->PdlId() : FormCode(i);
    if (table != nullptr && !table->HasForm(static_cast<uint16_t>(code))) continue;
    // Counts the calls, not the forms, so the numbers the callback sees run 1, 2, 3 without gaps
    // for skipped forms.
    ++calls;
    // Any answer but 1 ends the walk, and the call that ended it is counted: when the callback
    // stops at the second offered form, the result is 2.
    if (callback(calls, code, forms.NameOf(i), context) != 1) break;
  }
  return calls;
}

}  // namespace

int32_t GNTDriver::EnumMediaForms(FormCallback callback, void* context, int32_t test, MPersistentObject* settings) {
  return EnumOfferedForms(*this, callback, context, test, settings, true);
}

// Leaves out the form-to-tray filter of EnumMediaForms, so forms without an assigned tray are
// offered too. The size check still applies.
int32_t GNTDriver::EnumMediaFormsEx(FormCallback callback, void* context, int32_t test, MPersistentObject* settings) {
  return EnumOfferedForms(*this, callback, context, test, settings, false);
}

int32_t GNTDriver::EnumBuiltinForms(BuiltinFormCallback callback, void* context) {
  const GFormList forms = EnumForms();
  // Stays 1 when there are no built-in forms. Otherwise the result is the callback's last answer,
  // and 0 ends the walk, unlike EnumMediaForms, where anything but 1 does.
  int32_t answer = 1;
  for (uint32_t i = 0; i < forms.Count() && answer != 0; ++i) {
    if (forms.IsBuiltin(i)) answer = callback(forms.NameOf(i), context);
  }
  return answer;
}

int32_t GNTDriver::RebuildCustomSizeList(MPersistentObject* settings) {
  MPersistentObject* list = model::FindIn(settings, attr::kCustomMediaSizes);
  if (list == nullptr) return 0;
  list->RemoveAll();
  const std::optional<int16_t> width = AttributeAccess::Value(settings, attr::kCustomPaperWidth);
  const std::optional<int16_t> height = AttributeAccess::Value(settings, attr::kCustomPaperHeight);
  // Both sides are needed for an entry. It goes in first, nameless and with code 0x4000, and is
  // not part of the returned count.
  if (width && height) {
    list->Add(new GCustomMediaSize(kFirstFormCode, OLCString(), kMicrometre,
                                   static_cast<uint32_t>(*width * kTenthsToMicrometres),
                                   static_cast<uint32_t>(*height * kTenthsToMicrometres), 0));
  }
  return AddFormSizes(list, SettingsPlacement(settings), FitTestFor(settings));
}

int32_t GNTDriver::AddFormSizes(MPersistentObject* list, const Placement& at, int32_t test) {
  if (list == nullptr) return 0;
  const GFormList forms = EnumForms();
  int32_t added = 0;
  for (uint32_t i = 0; i < forms.Count(); ++i) {
    if (forms.IsBuiltin(i) || FormFitsDevice(forms.At(i), at.xResolution, at.yResolution, at.rotation, test) == 0) {
      continue;
    }
    // The code uses the form's index in the full list, not the number added so far, so skipped
    // forms leave gaps: if indexes 118 and 120 qualify, they get 0x4076 and 0x4078. The list takes
    // over the object.
    list->Add(CustomSizeOfForm(forms.At(i), FormCode(i), forms.NameOf(i)).release());
    ++added;
  }
  return added;
}

std::unique_ptr<GMedia> GNTDriver::MediaForCode(int16_t mediaCode, const Placement& at) {
  if (mediaCode == kFirstFormCode) {
    // The custom size is read from the printer's default settings, so a size held only in a
    // caller's own settings tree has no effect here.
    MPersistentObject* settings = GetDefaultSettings();
    const std::optional<int16_t> width = AttributeAccess::Value(settings, attr::kCustomPaperWidth);
    const std::optional<int16_t> height = AttributeAccess::Value(settings, attr::kCustomPaperHeight);
    if (!width || !height) return nullptr;
    const GCustomMediaSize size(kFirstFormCode, OLCString(), kMicrometre,
                                static_cast<uint32_t>(*width * kTenthsToMicrometres),
                                static_cast<uint32_t>(*height * kTenthsToMicrometres), 0);
    return std::unique_ptr<GMedia>(
        BuildCustomMedia(size, GetConfiguration(), at.xResolution, at.yResolution, at.rotation));
  }
  if (mediaCode > kFirstFormCode) return MediaForForm(static_cast<uint16_t>(mediaCode - kFirstFormCode + 1), at);
  GMediaPool* pool = GetMediaPool();
  GMedia* media = pool == nullptr ? nullptr : pool->FindByCode(mediaCode, at.rotation, at.xResolution, at.yResolution);
  // A copy, because the pool keeps its own media while the caller owns and may change what it
  // gets.
  return media == nullptr ? nullptr : std::make_unique<GMedia>(*media);
}

std::unique_ptr<GMedia> GNTDriver::MediaForForm(uint16_t paperNumber, const Placement& at) {
  const GFormList forms = EnumForms();
  if (paperNumber == 0 || paperNumber > forms.Count()) return nullptr;
  std::unique_ptr<GMedia> media = MediaFromForm(forms.At(paperNumber - 1U), at);
  // MediaFromForm does not know the form's position and gives a media it has to build the code
  // 0x4000. The real code is put in here, 0x4005 for number 6, while a matching model media keeps
  // its own code.
  if (media && media->MediaCode() == kFirstFormCode && paperNumber != kCustomPaperNumber) {
    media->SetMediaCode(FormCode(paperNumber - 1U));
  }
  return media;
}

std::unique_ptr<GMedia> GNTDriver::MediaFromForm(const FORM_INFO_1W& form, const Placement& at) {
  // The callback cannot capture anything, so the form to look for and the media found travel
  // through the context pointer.
  struct Search {
    const FORM_INFO_1W* form;
    GMedia* found;
  } search{&form, nullptr};
  auto match = [](GMedia* media, GResourceMapping*, int32_t, void* context, int32_t* hit) -> int32_t {
    auto* state = static_cast<Search*>(context);
    // Answering 1 goes on to the next media; 0, with the hit set, ends the search at the first one
    // of the form's size.
    if (media == nullptr || !GFormList::Matches(*state->form, *media)) return 1;
    state->found = media;
    *hit = 1;
    return 0;
  };
  int32_t count = 0;
  (void)EnumMedia(match, &search, at.rotation, at.xResolution, 0, 0, count);
  if (search.found != nullptr) return std::make_unique<GMedia>(*search.found);
  // No model media has this size, so one is built from the form's measurements. The form's name
  // may be null and then becomes an empty string.
  const std::unique_ptr<GCustomMediaSize> size =
      CustomSizeOfForm(form, kFirstFormCode, form.pName == nullptr ? OLWString() : OLWString(form.pName));
  return std::unique_ptr<GMedia>(BuildCustomMedia(*size, GetConfiguration(), at.xResolution, at.yResolution,
                                                  at.rotation));
}

// A form code is first turned into the code of the model media with the form's size, so that the
// base class searches for a code the model knows. When no number or media is found, it searches
// for the code as given.
int32_t GNTDriver::FindMediaCode(MPersistentObject* settings, int16_t mediaCode, int16_t orientation,
                                 int16_t xResolution, int16_t yResolution) {
  uint16_t paperNumber = 0;
  if (MediaCodeToPaperId(mediaCode, paperNumber) != 0) {
    const Placement at{ResolutionOr600(xResolution), ResolutionOr600(yResolution), orientation};
    if (const std::unique_ptr<GMedia> media = MediaForForm(paperNumber, at)) {
      return GDriver::FindMediaCode(settings, media->MediaCode(), orientation, xResolution, yResolution);
    }
  }
  return GDriver::FindMediaCode(settings, mediaCode, orientation, xResolution, yResolution);
}

int32_t GNTDriver::CheckFormAgainstMedia(const FORM_INFO_1W& form, const Placement& at, int32_t test) {
  auto match = [](GMedia* media, GResourceMapping*, int32_t, void* context, int32_t* hit) -> int32_t {
    if (media == nullptr || !GFormList::Matches(*static_cast<const FORM_INFO_1W*>(context), *media)) return 1;
    *hit = 1;
    return 0;
  };
  int32_t count = 0;
  // An exact media match answers 1 whatever `test` says. Without a match, test 0 makes the answer
  // 2 for any form, since the size check then accepts everything.
  if (EnumMedia(match, const_cast<FORM_INFO_1W*>(&form), at.rotation, at.xResolution, 0, 0, count) == 1) return 1;
  return FormFitsDevice(form, at.xResolution, at.yResolution, at.rotation, test) != 0 ? 2 : 0;
}

// Passes on the three-way answer 0, 1 or 2, so callers must not compare it with 1 to mean
// "usable".
int32_t GNTDriver::IsFormUsable(const FORM_INFO_1W& form, int32_t test) {
  return CheckFormAgainstMedia(form, HandlerPlacement(), test);
}

int32_t GNTDriver::IsFormNameUsable(const OLWString& name, int32_t test) {
  const GFormList form = GetFormByName(name);
  // A name the spooler does not know gives 0, the same answer as a form that cannot be used.
  return form.IsEmpty() ? 0 : IsFormUsable(form.At(0), test);
}

// Checks the size limits alone, at the handler's resolution and rotation, and answers 0 or 1.
// Unlike IsFormUsable it does not look for a model media of the same size.
int32_t GNTDriver::FormFitsDeviceNow(const FORM_INFO_1W& form, int32_t test) {
  const Placement at = HandlerPlacement();
  return FormFitsDevice(form, at.xResolution, at.yResolution, at.rotation, test);
}

int32_t GNTDriver::FormNameFitsDevice(const OLWString& name, int32_t test) {
  const GFormList form = GetFormByName(name);
  return form.IsEmpty() ? 0 : FormFitsDeviceNow(form.At(0), test);
}
