/*
 * Writes a job's bytes to a host file and keeps a report of how that went, shared with whoever
 * passed it in. Bytes go through Write and Flush, and only a Close that succeeds commits the file
 * and marks the report completed. The first failure puts its text in the report, and from then on
 * IsOpen is false, so later writes fail as well.
 */
#include "FileOutputChannel.h"

#include <cstring>
#include <span>
#include <utility>

namespace printside {

namespace {

std::string ChannelErrorText(int error) { return error == 0 ? std::string("unknown error") : std::strerror(error); }

}  // namespace

// The base is built first and reads the target before file_ moves it away. The report is reset, so
// one used for an earlier job carries nothing over; without one the channel makes its own, and
// report_ is never null.
FileOutputChannel::FileOutputChannel(std::filesystem::path target, std::shared_ptr<FileJobReport> report)
    : GOutputChannel(OLCString(target.string().c_str())),
      file_(std::move(target), plat::HostOutputFile::Owner::User, plat::HostOutputFile::Commitment::WithTheRun),
      report_(report ? std::move(report) : std::make_shared<FileJobReport>()) {
  *report_ = FileJobReport{};
  if (const int error = file_.Open(); error != 0) Fail("cannot open " + file_.Target().string(), error);
}

// A channel that goes without Close leaves no file behind.
FileOutputChannel::~FileOutputChannel() = default;

// A count of zero succeeds on an open channel only, as the check for a failed channel comes first.
uint16_t FileOutputChannel::Write(const void* bytes, uint32_t count, uint32_t& written) {
  written = 0;
  if (!IsOpen()) return kWriteFailed;
  if (count == 0) return 0;
  if (const int error = file_.Write(std::span(static_cast<const uint8_t*>(bytes), count)); error != 0) {
    Fail("cannot write " + file_.WorkingFile().string(), error);
    return kWriteFailed;
  }
  written = count;
  AddBytesWritten(count);
  report_->bytes += count;
  return 0;
}

uint16_t FileOutputChannel::Flush() {
  if (const uint16_t status = GOutputChannel::Flush(); status != 0) return status;
  if (!IsOpen()) return kWriteFailed;
  if (const int error = file_.Flush(); error != 0) {
    Fail("cannot write " + file_.WorkingFile().string(), error);
    return kWriteFailed;
  }
  return 0;
}

uint16_t FileOutputChannel::Close() {
  const uint16_t status = GOutputChannel::Close();
  if (status != 0 || aborting_) return status;
  if (!IsOpen()) {
    file_.Discard();
    return kWriteFailed;
  }
  // Read ahead of the commit, so that the message names the working file as it stood before the
  // attempt.
  const std::string working = file_.WorkingFile().string();
  if (const int error = file_.Commit(); error != 0) {
    Fail("cannot write " + working + " to " + file_.Target().string(), error);
    return kWriteFailed;
  }
  report_->completed = true;
  if (file_.Where().descriptor < 0 && file_.Where().way != plat::HostOutputFile::Way::WriteInto) {
    report_->file = file_.Where().file;
  }
  return 0;
}

// The base ends an open document through Close, which must not complete the file then.
uint16_t FileOutputChannel::Abort() {
  // Set before the base's Abort runs, so that the Close it may call returns ahead of the commit.
  aborting_ = true;
  file_.Discard();
  return GOutputChannel::Abort();
}

bool FileOutputChannel::IsOpen() { return file_.IsOpen() && report_->problem.empty(); }

void FileOutputChannel::Fail(const std::string& what, int error) {
  // Keeps the first problem, since later ones tend to follow from it. A completed file is never
  // discarded.
  if (report_->problem.empty()) report_->problem = what + ": " + ChannelErrorText(error);
  if (!report_->completed) file_.Discard();
}

}  // namespace printside
