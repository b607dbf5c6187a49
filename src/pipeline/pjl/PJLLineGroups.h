#pragma once

#include <cstdint>
#include <string>

#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/pjl/PJLText.h"

// The groups of job-header lines that carry more than one line of logic: job
// accounting, usage, time stamps, job storage, manual duplex, grayscale, output bin and
// finishing, the device-management stamp, dry time, transparency interleave and image
// shift. Each appends complete lines to the header text; the job header calls them at
// their places. Some change the settings they read, so that the change travels with the
// job: the booklet-maker stapler kind, the binder choice and the host copies.
class PJLLineGroups {
 public:
  PJLLineGroups(const PJLJobContext& job, PJLText& out) : job_(job), out_(out) {}

  void WriteJobAttributes();
  void WriteManualDuplex(int32_t duplexUnit);
  void WriteUsage();
  void WriteTimeStamps();
  void WriteGrayscale();
  void WriteOutputBinAndFinishing();
  // Builds the job-storage lines into `storage`; false when the group does not apply.
  bool WriteJobStorage(PJLText& storage) const;
  void WriteDMInfoLine();
  void WriteDryTime();
  void WriteOHPInterleave();
  void WriteImageShift();

  // The text of a date-time as fourteen digits, year first.
  static std::string Stamp(const SYSTEMTIME& time);
  // The time-zone offset as the time stamps write it: "+hh:mm" above 0, else "-hh:mm".
  static std::string OffsetText(int32_t minutes);
  // One time-stamp segment with its placeholders replaced, each at most once.
  static std::string FillSegment(std::string segment, const SYSTEMTIME& time, int32_t offsetMinutes);

 private:
  void WriteFinishing(int32_t bin);
  void WriteStackerFinishing(bool stapling, int32_t bin);
  void WriteOutputBinAndFinisher();
  std::string StorageUserName() const;
  std::string StorageJobName() const;
  void SetQuoted(const char* variable, const std::string& value);

  const PJLJobContext& job_;
  PJLText& out_;
};
