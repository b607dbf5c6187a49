#pragma once

#include <array>
#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "settings/extensions/ExtensionInterface.h"

// The optional job hook library (kzkeys32.dll of this module's directory) that watches
// the jobs printed: told when a document starts, when each page ends and when the
// document ends or is aborted. Loaded by BeginJob and unloaded by EndJob; when the library
// is absent, incomplete or refuses the job nothing is held and printing goes on.
class GJobHookLibrary {
 public:
  // The page record handed to ksEndPage: its size (16) in its first 16 bits, zeros after.
  static constexpr size_t kPageRecordSize = 16;
  using PageRecord = std::array<uint8_t, kPageRecordSize>;

  GJobHookLibrary();
  explicit GJobHookLibrary(const OLWString& name);
  // Copies the name only: no module, no job.
  GJobHookLibrary(const GJobHookLibrary& other);
  // Unloads what is held, then takes the name.
  GJobHookLibrary& operator=(const GJobHookLibrary& other);
  ~GJobHookLibrary();
  bool operator==(const GJobHookLibrary& other) const { return name_ == other.name_; }

  // Loads the library when its file exists and it has ksBeginJob or ksBeginJobEx, and
  // both ksEndPage and ksEndJob; 0 (nothing held) otherwise.
  int32_t Load();
  // Returns 1.
  int32_t Unload();
  // Opens a job: ksBeginJobEx with the three texts, the two values and the record, else
  // ksBeginJob with text 2, the values and the record. The values are pointer-sized: they
  // may carry a text's address. 0, with nothing held, when the library does not load, the
  // record is null or the library refuses the job.
  int32_t BeginJob(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, const uintptr_t* value1, const uintptr_t* value2,
                   void* jobRecord);
  // 1 when an open job was told of the page end.
  int32_t EndPage();
  // Ends the open job (aborted for an argument of 1) and unloads; 0 when no job was open.
  int32_t EndJob(int32_t aborted);

  static PageRecord NewPageRecord();

  const OLWString& Name() const { return name_; }
  HMODULE Module() const { return module_; }
  uint32_t Job() const { return job_; }

 private:
  OLWString name_;
  HMODULE module_ = nullptr;
  uint32_t job_ = 0;
  KsBeginJobFn beginJob_ = nullptr;
  KsBeginJobExFn beginJobEx_ = nullptr;
  KsEndPageFn endPage_ = nullptr;
  KsEndJobFn endJob_ = nullptr;
};
