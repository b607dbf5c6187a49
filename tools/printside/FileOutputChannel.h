#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "pipeline/GOutputChannel.h"
#include "platform/files/HostOutputFile.h"

namespace printside {

// What became of a channel's file, kept beyond the channel (the peripheral that owns a
// channel deletes it at the job's end).
struct FileJobReport {
  std::string problem;     // why the file could not be opened or written; empty if all went well
  bool completed = false;  // the whole job is at the target
  uint64_t bytes = 0;      // bytes written into it
  // The regular file that holds the completed job (a link's target, where the target is a
  // link); empty when the job went into a device, a FIFO or a descriptor, which keeps what
  // it received.
  std::filesystem::path file;
};

// A job's output channel into a host file, written as every output of the host is
// (plat::HostOutputFile). A regular file's bytes go to a temporary, which the channel's Close
// puts in place (copied into an existing file, renamed to a new name) once every byte is in
// it (or hands to the run that holds its outputs, which puts it in place with the others
// once the run has succeeded): a job
// that fails, is aborted or whose channel goes without Close leaves nothing at the target
// (a file that was there stays as it was) and no temporary. A device or FIFO receives the job as it is
// written; a link's target receives it by those rules. A failed write or close answers
// kWriteFailed, so the job aborts.
class FileOutputChannel : public GOutputChannel {
 public:
  static constexpr uint16_t kWriteFailed = 2;

  // `report` (may be null) follows what becomes of the file.
  FileOutputChannel(std::filesystem::path target, std::shared_ptr<FileJobReport> report);
  ~FileOutputChannel() override;

  [[nodiscard]] uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override;
  [[nodiscard]] uint16_t Flush() override;
  [[nodiscard]] uint16_t Close() override;
  [[nodiscard]] uint16_t Abort() override;
  // True while the working file is open and no write has failed.
  bool IsOpen() override;

  const FileJobReport& Report() const { return *report_; }
  const std::filesystem::path& Target() const { return file_.Target(); }

 private:
  void Fail(const std::string& what, int error);

  plat::HostOutputFile file_;
  // Never null.
  std::shared_ptr<FileJobReport> report_;
  bool aborting_ = false;
};

}  // namespace printside
