#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "FileOutputChannel.h"
#include "pipeline/services/PortOpener.h"

namespace printside {

// Opens the port of the job it serves as a channel into one host file (a
// FileOutputChannel), whatever the port's name: given to a job's driver
// (PrintJobDriver::SetPortOpener), it puts that job into the file the caller named. The
// report of the last channel it opened outlives that channel, so the caller can see
// whether the file was completed and why not.
class FilePortOpener : public pipeline::PortOpener {
 public:
  explicit FilePortOpener(std::filesystem::path target) : target_(std::move(target)) {}

  // A new channel into the file, open or not (the peripheral refuses one that is not).
  [[nodiscard]] GOutputChannel* OpenPort(pipeline::JobDriver* driver, const OLWString& outputName,
                                         int32_t capability) override;

  int32_t OpenedCount() const { return opened_; }
  // The last channel's report; null before a channel was opened.
  const FileJobReport* LastReport() const { return last_.get(); }

 private:
  std::filesystem::path target_;
  std::shared_ptr<FileJobReport> last_;
  int32_t opened_ = 0;
};

}  // namespace printside
