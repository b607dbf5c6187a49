// The UI driver object's forms: the printer forms it adds for the model's own sizes and
// the configuration's custom sizes.
#include "driver/GResourceText.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/GResourceMapping.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/FormCalls.h"
#include "platform/system/SystemInfo.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// Form sizes are in thousandths of a millimetre, and an inch has 25400 of them: 5100 dots at 600
// dots per inch become 5100 * 25400 / 600 = 215900, which is 215.9 mm.
constexpr int32_t kMicrometresPerInch = 25400;
constexpr int32_t kUprightMedia = 0;

// Reaches the callback through the enumeration's untyped context pointer. It borrows the form list
// and the module from SyncForms, so it must not outlive that call; both passes count into added.
struct SyncState {
  GNTUIDriver* driver;
  HMODULE resources;
  const GFormList* forms;
  int32_t added;
};

// A printer form of the medium's size under the name; an existing form of that name is
// left alone.
bool PutFormFromMedia(HANDLE printer, const GMedia& media, const OLWString& name) {
  if (!GFormList::ByName(printer, name).IsEmpty()) return false;
  const int32_t cx = MulDiv(media.Size().x, kMicrometresPerInch, media.XResolution());
  const int32_t cy = MulDiv(media.Size().y, kMicrometresPerInch, media.YResolution());
  // The printable rectangle is the whole sheet, without margins. The cast only satisfies the
  // structure's non-const field.
  FORM_INFO_1W form{FORM_PRINTER, const_cast<LPWSTR>(name.Data()), {cx, cy}, {0, 0, cx, cy}};
  return AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)) != 0;
}

// Answers 1 on every path, so a skipped medium or a failed add is not reported to the enumeration;
// only the added count shows what happened.
int32_t AddFormForUnnumberedMedia(GMedia* media, GResourceMapping* mapping, int32_t, void* context, int32_t*) {
  auto* state = static_cast<SyncState*>(context);
  if (media == nullptr || mapping == nullptr || mapping->OsId() != 0) return 1;
  if (state->forms->HasUserFormMatching(*media)) return 1;
  OLWString name;
  if (LoadModuleText(state->resources, static_cast<uint16_t>(mapping->ResourceId()), name) == 0) return 1;
  if (PutFormFromMedia(state->driver->GetPrinterHandle(), *media, name)) ++state->added;
  return 1;
}

}  // namespace

int32_t GNTUIDriver::MapMediaToForm(int16_t mediaCode, uint16_t& paperNumber) {
  // The code equal to kFirstFormCode is the custom paper and needs no lookup; higher codes are
  // looked up as forms, lower ones as standard sizes.
  if (mediaCode == kFirstFormCode) {
    paperNumber = kCustomPaperNumber;
    return 1;
  }
  if (mediaCode > kFirstFormCode) return MediaCodeToPaperId(mediaCode, paperNumber);
  return StandardCodeToPaperId(mediaCode, paperNumber, true);
}

int32_t GNTUIDriver::SyncForms() {
  // Read once before anything is added, so forms made during this call are not in it.
  const GFormList forms = EnumForms();
  const Placement at = HandlerPlacement();
  // Without the resource module the model's sizes have no names, so that pass is skipped; the
  // custom sizes below are still handled.
  SyncState state{this, LoadLibraryW(GetResourceModulePath().Data()), &forms, 0};
  if (state.resources != nullptr) {
    // Forms stand upright, whatever the document's orientation: the upright media give them.
    int32_t count = 0;
    (void)EnumMedia(&AddFormForUnnumberedMedia, &state, kUprightMedia, at.xResolution, 1, 0, count);
    (void)FreeLibrary(state.resources);
  }
  MPersistentObject* defaults = GetConfiguration() ? GetConfiguration()->FindById(attr::kDefaultSettings) : nullptr;
  MPersistentObject* sizes = defaults ? defaults->FindById(attr::kCustomMediaSizes) : nullptr;
  if (sizes != nullptr) {
    std::unique_ptr<MCountedPtrIterator> items(sizes->NewIterator());
    while (items->Advance()) {
      const auto* size = dynamic_cast<const GCustomMediaSize*>(items->Current());
      if (size == nullptr || forms.HasUserFormMatching(*size)) continue;
      if (PutFormFromCustomSize(*size, FORM_PRINTER, 0) == 1) ++state.added;
    }
  }
  return state.added != 0 ? 1 : 0;
}
