#include "FileOutputChannel.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostStream.h"

namespace printside {

namespace {

std::string ChannelErrorText(int error) { return error == 0 ? std::string("unknown error") : std::strerror(error); }

std::filesystem::path WorkingFileOf(const std::filesystem::path& target) {
  std::filesystem::path working = target;
  working += ".partial";
  return working;
}

}  // namespace

FileOutputChannel::FileOutputChannel(std::filesystem::path target, std::shared_ptr<FileJobReport> report)
    : GOutputChannel(OLCString(target.string().c_str())),
      target_(std::move(target)),
      working_(WorkingFileOf(target_)),
      report_(report ? std::move(report) : std::make_shared<FileJobReport>()) {
  *report_ = FileJobReport{};
  errno = 0;
  file_ = plat::OpenHostStream(working_, "wb");
  if (file_ == nullptr) report_->problem = "cannot create " + working_.string() + ": " + ChannelErrorText(errno);
}

// A channel that goes without Close leaves no file behind.
FileOutputChannel::~FileOutputChannel() { Discard(); }

uint16_t FileOutputChannel::Write(const void* bytes, uint32_t count, uint32_t& written) {
  written = 0;
  if (!IsOpen()) return kWriteFailed;
  if (count == 0) return 0;
  errno = 0;
  const size_t stored = std::fwrite(bytes, 1, count, file_);
  if (stored != count || std::ferror(file_) != 0) {
    Fail("cannot write " + working_.string() + ": " + ChannelErrorText(errno));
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
  errno = 0;
  if (std::fflush(file_) != 0) {
    Fail("cannot write " + working_.string() + ": " + ChannelErrorText(errno));
    return kWriteFailed;
  }
  return 0;
}

uint16_t FileOutputChannel::Close() {
  const uint16_t status = GOutputChannel::Close();
  if (status != 0 || aborting_) return status;
  if (!IsOpen()) {
    Discard();
    return kWriteFailed;
  }
  std::FILE* file = std::exchange(file_, nullptr);
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) {
    Fail("cannot write " + working_.string() + ": " + ChannelErrorText(errno));
    Discard();
    return kWriteFailed;
  }
  if (const int error = plat::RenameOnHost(working_, target_); error != 0) {
    Fail("cannot rename " + working_.string() + " to " + target_.string() + ": " + ChannelErrorText(error));
    Discard();
    return kWriteFailed;
  }
  report_->completed = true;
  return 0;
}

// The base ends an open document through Close, which must not complete the file then.
uint16_t FileOutputChannel::Abort() {
  aborting_ = true;
  Discard();
  return GOutputChannel::Abort();
}

bool FileOutputChannel::IsOpen() { return file_ != nullptr && report_->problem.empty(); }

void FileOutputChannel::Fail(const std::string& what) {
  if (report_->problem.empty()) report_->problem = what;
}

void FileOutputChannel::Discard() {
  if (file_ != nullptr) (void)std::fclose(std::exchange(file_, nullptr));
  if (report_->completed) return;
  std::error_code ignored;
  std::filesystem::remove(working_, ignored);
}

}  // namespace printside
