/*
 * Decides from the machine registry whether a printer's helper module is wanted, then loads and
 * starts it. Load checks the registry request and the suppression hook, reports through
 * OnLoadState and leaves the start itself to Initialise. The loaded flag is set only after an
 * accepted start, and Unload acts on that flag alone, so a failed start has to free the module
 * itself.
 */
#include "settings/extensions/GModuleLoader.h"

#include "driver/GOSFactory.h"
#include "platform/modules/Modules.h"

namespace {

constexpr const char16_t* kPrintersKey = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr const char16_t* kDriverData = u"\\PrinterDriverData";
constexpr const char16_t* kUpdateRequest = u"KzrdbUpdateRequest";
// Serves as the default for a missing value, so a stored 0xFFFFFFFF is treated as absent as well.
constexpr uint32_t kAbsent = 0xFFFFFFFFu;

OLWString Concatenated(const char16_t* prefix, const OLWString& rest) {
  OLWString text(prefix);
  text.Append(rest.Data(), rest.Length());
  return text;
}

// A network printer's name keeps its backslashes out of the key name as commas.
OLWString CommaForm(const OLWString& name) {
  OLWString text = name;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    if (text.CharAt(i) == u'\\') text.MutableCharAt(i) = u',';
  }
  return text;
}

}  // namespace

// The derived part is already gone here, so this only frees a module that is still loaded;
// stopping it properly is up to the derived destructor.
GModuleLoader::~GModuleLoader() { Unload(); }

// The 64-bit result keeps -1 apart from all DWORD values.
int64_t GModuleLoader::UpdateRequest() const {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return -1;
  OLWString key = Concatenated(kPrintersKey, PrinterName());
  // The name is tried as given first, then with commas: \\srv\lp becomes ,,srv,lp.
  if (!factory->MachineKeyExists(key)) key = Concatenated(kPrintersKey, CommaForm(PrinterName()));
  if (!factory->MachineKeyExists(key)) return -1;
  key.Append(kDriverData);
  const uint32_t value = factory->GetMachineDword(key, OLWString(kUpdateRequest), kAbsent);
  if (value == kAbsent) {
    static_cast<void>(factory->EnsureMachineDword(key, OLWString(kUpdateRequest), 0));  // loading goes on either way
    return -1;
  }
  return value;
}

void GModuleLoader::Load() {
  const int64_t request = UpdateRequest();
  // A missing value loads the module once: UpdateRequest has then tried to create it as 0, and a
  // later call that reads 0 stops here.
  if (request != -1 && request != 1) return;
  if (IsLoadSuppressed() != 0) return;
  (void)OnLoadState(1);
  HMODULE module = ModulePath().IsEmpty() ? nullptr : LoadLibraryW(ModulePath().Data());
  if (module != nullptr) {
    // Set before Initialise, which finds its entry points through Module().
    SetModule(ModulePath(), module);
    const int32_t started = Initialise();
    if (started == 0 || started == 1) {
      SetLoaded(true);
      return;
    }
    FreeLibrary(module);
    SetModule(ModulePath(), nullptr);
  }
  (void)OnLoadState(0);
}

void GModuleLoader::Unload() {
  if (!IsLoaded()) return;
  FreeLibrary(Module());
  SetModule(ModulePath(), nullptr);
  SetLoaded(false);
}
