/*
 * Binds to the administrator library at run time and forwards calls to it. Construction builds the
 * path, loads the module and fills a table of addresses; each DMC method then goes through Call,
 * which picks the address by Entry and casts it to the matching function type. The table stays
 * null when loading fails, so callers need no check of their own before a call.
 */
#include "settings/admin/GDMCLibrary.h"

#include <utility>

#include "driver/GOSFactory.h"

namespace {

// The order must match Entry, because one index picks both the name here and the address in
// entries_. Two swapped names would call a function through the wrong signature, and a name left
// out would still compile, leaving a null pointer at the end.
constexpr std::array<const char*, GDMCLibrary::kEntryCount> kEntryNames = {
    "DMCStartConfig",
    "DMCStartExport",
    "DMCSetListSeparator",
    "DMCSetContextRelative",
    "DMCSetContext",
    "DMCSetExport",
    "DMCGetOptionAttribute",
    "DMCGetNamedOptionAttribute",
    "DMCGetNamedFeatureAttribute",
    "DMCGetListSeparator",
    "DMCGetFeatureAttribute",
    "DMCGetContext",
    "DMCGet",
    "DMCGetPRV",
    "DMCEnumOptions",
    "DMCEnumOptionAttributes",
    "DMCEnumListToken",
    "DMCEnumFeatures",
    "DMCEnumFeatureAttributes",
    "DMCCharToWide",
    "DMCWideToChar",
    "DMCEndConfig",
    "DMCEndExport",
};

OLWString FactoryModuleDirectory() {
  OLWString directory;
  if (GOSFactory* factory = GOSFactory::Instance()) factory->GetModuleDirectory(directory);
  return directory;
}

using StartConfigFn = int32_t (*)(const char16_t*, int32_t, const char16_t*, int32_t);
using StartExportFn = int32_t (*)(const char16_t*, const char16_t*, int32_t);
using PathFn = int32_t (*)(const char16_t*);
using PathWordFn = int32_t (*)(const char16_t*, const char16_t*);
using NamedAttributeFn = int32_t (*)(const char16_t*, const char16_t*, char16_t*);
using GetFn = int32_t (*)(const char16_t*, char16_t*);
using ListTokenFn = int32_t (*)(char16_t*, char16_t*);
using CharToWideFn = char16_t* (*)(char16_t*, const char*);
using WideToCharFn = int32_t (*)(char*, const char16_t*);
using EndFn = int32_t (*)();

}  // namespace

GDMCLibrary::GDMCLibrary() : GDMCLibrary(FactoryModuleDirectory()) {}

GDMCLibrary::GDMCLibrary(const OLWString& directory) {
  // Without a directory there is nowhere this module may load the library from.
  if (directory.IsEmpty()) return;
  path_ = directory;
  path_.Append(u"\\");
  path_.Append(kFileName);
  Load();
}

GDMCLibrary::~GDMCLibrary() {
  // The addresses in entries_ point into this module, so none may be used after this.
  if (module_ != nullptr) (void)FreeLibrary(module_);
}

void GDMCLibrary::Load() {
  module_ = LoadLibraryW(path_.Data());
  // path_ keeps the attempted path even when loading fails, while resolved_ stays false.
  if (module_ == nullptr) return;
  for (size_t i = 0; i < kEntryNames.size(); ++i) entries_[i] = GetProcAddress(module_, kEntryNames[i]);
  // Tells that the lookup ran, not that every name was found; Exports answers for a single entry.
  resolved_ = true;
}

template <class Function, class... Args>
auto GDMCLibrary::Call(Entry entry, Args... args) {
  using Result = decltype(std::declval<Function>()(args...));
  // Result comes from the function type, so one empty value serves integer and pointer calls
  // alike. The cast below is unchecked: Function must agree with the exported signature.
  if (entries_[entry] == nullptr) return Result{};
  return reinterpret_cast<Function>(entries_[entry])(args...);
}

int32_t GDMCLibrary::DMCStartConfig(const char16_t* libraryName, int32_t mode, const char16_t* tag,
                                    int32_t reserved) {
  return Call<StartConfigFn>(kStartConfig, libraryName, mode, tag, reserved);
}

int32_t GDMCLibrary::DMCStartExport(const char16_t* printerName, const char16_t* tag, int32_t flag) {
  // The new address replaces the stored one even when it is null, in which case the call answers
  // 0.
  if (module_ != nullptr) entries_[kStartExport] = GetProcAddress(module_, kEntryNames[kStartExport]);
  return Call<StartExportFn>(kStartExport, printerName, tag, flag);
}

int32_t GDMCLibrary::DMCSetContext(const char16_t* path) { return Call<PathFn>(kSetContext, path); }

int32_t GDMCLibrary::DMCSetExport(const char16_t* path, const char16_t* word) {
  return Call<PathWordFn>(kSetExport, path, word);
}

int32_t GDMCLibrary::DMCGetNamedFeatureAttribute(const char16_t* path, const char16_t* name, char16_t* value) {
  return Call<NamedAttributeFn>(kGetNamedFeatureAttribute, path, name, value);
}

int32_t GDMCLibrary::DMCGet(const char16_t* path, char16_t* value) { return Call<GetFn>(kGet, path, value); }

int32_t GDMCLibrary::DMCEnumListToken(char16_t* key, char16_t* list) {
  return Call<ListTokenFn>(kEnumListToken, key, list);
}

int32_t GDMCLibrary::DMCEnumFeatures(const char16_t* context, char16_t* list) {
  return Call<GetFn>(kEnumFeatures, context, list);
}

char16_t* GDMCLibrary::DMCCharToWide(char16_t* wide, const char* narrow) {
  return Call<CharToWideFn>(kCharToWide, wide, narrow);
}

int32_t GDMCLibrary::DMCWideToChar(char* narrow, const char16_t* wide) {
  return Call<WideToCharFn>(kWideToChar, narrow, wide);
}

int32_t GDMCLibrary::DMCEndConfig() { return Call<EndFn>(kEndConfig); }

int32_t GDMCLibrary::DMCEndExport() { return Call<EndFn>(kEndExport); }

bool GDMCLibrary::SameText(const char16_t* a, const char16_t* b) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  // Comparing before testing for the NUL keeps both pointers within their texts: "A4" against
  // "A4R" stops at the third character, where NUL differs from R.
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == u'\0') return true;
  }
}
