/*
 * Keeps one print job in step with a library loaded at run time. BeginJob loads the module, looks
 * up its functions by name and stores the job number the library answers; EndPage and EndJob hand
 * that number back. A job number of 0 means that no job is open, and then the page and end calls
 * reach none of the library's job functions. The module is held only from a successful load to the
 * next Unload, which EndJob, assignment and destruction run.
 */
#include "settings/extensions/GJobHookLibrary.h"

#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "settings/extensions/ExtensionModules.h"

namespace {

constexpr const char16_t* kDefaultName = u"kzkeys32.dll";

}  // namespace

GJobHookLibrary::GJobHookLibrary() : name_(kDefaultName) {}

GJobHookLibrary::GJobHookLibrary(const OLWString& name) : name_(name) {}

GJobHookLibrary::GJobHookLibrary(const GJobHookLibrary& other) : name_(other.name_) {}

GJobHookLibrary& GJobHookLibrary::operator=(const GJobHookLibrary& other) {
  if (this != &other) {
    (void)Unload();
    // Unload leaves the job number alone, so it is cleared here: it belonged to the module just
    // released.
    job_ = 0;
    name_ = other.name_;
  }
  return *this;
}

GJobHookLibrary::~GJobHookLibrary() { (void)Unload(); }

int32_t GJobHookLibrary::Load() {
  (void)Unload();
  const OLWString path = ext::PathInModuleDirectory(name_);
  if (path.IsEmpty() || GetFileAttributesW(path.Data()) == INVALID_FILE_ATTRIBUTES) return 0;
  module_ = LoadLibraryW(path.Data());
  if (module_ == nullptr) return 0;
  beginJob_ = ext::EntryPoint<KsBeginJobFn>(module_, "ksBeginJob");
  beginJobEx_ = ext::EntryPoint<KsBeginJobExFn>(module_, "ksBeginJobEx");
  endPage_ = ext::EntryPoint<KsEndPageFn>(module_, "ksEndPage");
  endJob_ = ext::EntryPoint<KsEndJobFn>(module_, "ksEndJob");
  // One of the two start functions is enough, but both the page and the end function are required.
  // Unload also clears the pointers already found, so none is left pointing into a freed module.
  if ((beginJob_ == nullptr && beginJobEx_ == nullptr) || endPage_ == nullptr || endJob_ == nullptr) {
    (void)Unload();
    return 0;
  }
  return 1;
}

int32_t GJobHookLibrary::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  beginJob_ = nullptr;
  beginJobEx_ = nullptr;
  endPage_ = nullptr;
  endJob_ = nullptr;
  return 1;
}

int32_t GJobHookLibrary::BeginJob(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, const uintptr_t* value1,
                                  const uintptr_t* value2, void* jobRecord) {
  job_ = 0;
  if (Load() == 0) return 0;
  const uintptr_t first = value1 == nullptr ? 0 : *value1;
  const uintptr_t second = value2 == nullptr ? 0 : *value2;
  if (jobRecord != nullptr) {
    // The extended start function wins when the library has both; the plain one gets neither text1
    // nor text3.
    if (beginJobEx_ != nullptr) {
      job_ = beginJobEx_(text1, text2, text3, first, second, jobRecord);
    } else if (beginJob_ != nullptr) {
      job_ = beginJob_(text2, first, second, jobRecord);
    }
  }
  // A null record ends here too, because job_ is still 0 from the top of the method.
  if (job_ == 0) {
    (void)Unload();
    return 0;
  }
  return 1;
}

GJobHookLibrary::PageRecord GJobHookLibrary::NewPageRecord() {
  PageRecord record{};
  record[0] = static_cast<uint8_t>(kPageRecordSize);
  return record;
}

int32_t GJobHookLibrary::EndPage() {
  if (job_ == 0 || endPage_ == nullptr) return 0;
  const PageRecord record = NewPageRecord();
  endPage_(job_, record.data());
  return 1;
}

int32_t GJobHookLibrary::EndJob(int32_t aborted) {
  // Worked out before job_ is cleared, since the return value depends on it.
  const bool open = job_ != 0 && endJob_ != nullptr;
  if (open) endJob_(job_, aborted == 1 ? 1 : 0);
  job_ = 0;
  (void)Unload();
  return open ? 1 : 0;
}
