#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "platform/spooler/SpoolerRecords.h"

class GDriver;
class GJobHookLibrary;
class MPersistentObject;

// The job hook library of one document: opened at the document's start, told of each
// page's end, closed at its end or abort. It holds at most one library; when the library
// cannot be loaded or refuses the job nothing is held and the later calls do nothing.
class GJobHookState {
 public:
  // The module the hook library is loaded from (this module's directory).
  static constexpr const char16_t* kLibraryName = u"kzkeys32.dll";
  // The record handed to the library's job start: 28 bytes, little-endian.
  static constexpr size_t kJobRecordSize = 28;
  using JobRecord = std::array<uint8_t, kJobRecordSize>;
  static constexpr uint16_t kDriverMajorVersion = 4;
  static constexpr int16_t kDefaultCopies = 1;
  static constexpr int16_t kDefaultHookFlag = 2;

  GJobHookState();
  ~GJobHookState();
  GJobHookState(const GJobHookState&) = delete;
  GJobHookState& operator=(const GJobHookState&) = delete;

  // Drops any library of an earlier job, then opens the job: "Application", the document
  // name, the printer name, and the output name (the document's output file, else the
  // printer's port) as both values. Settings may be null.
  void BeginJob(GDriver& driver, MPersistentObject* settings, const DOCINFOW* document);
  void EndPage();
  void EndJob();
  void AbortJob();
  [[nodiscard]] bool HoldsLibrary() const { return library_ != nullptr; }

  // The job record: 4 at byte 4, the driver's major version, the copies of the document
  // options and the model's hook flag (defaults when missing); the rest zero.
  static JobRecord MakeJobRecord(MPersistentObject* settings, MPersistentObject* model);

 private:
  void Finish(int32_t aborted);

  std::unique_ptr<GJobHookLibrary> library_;
  JobRecord record_{};
};
