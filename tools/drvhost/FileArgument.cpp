#include "FileArgument.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <system_error>
#include <utility>

#include "HostFailure.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"

namespace {

struct InputKind {
  const char* step;
  // What holds that many bytes at most.
  plat::HostFileRefusal::Content content;
};

const InputKind& KindOf(FileArgument::Input input) {
  using Input = FileArgument::Input;
  static const std::map<Input, InputKind> kKinds = {
      {Input::DevMode,
       {"reading the DEVMODE file",
        {"a DEVMODE file (the public part and 64 KB of private part)", FileArgument::kDevModeLimit}}},
      {Input::SheetScript, {"reading the sheet script", {"a sheet script", FileArgument::kSheetScriptLimit}}},
      {Input::DriverDataFile,
       {"reading the driver data file", {"a driver data file", FileArgument::kDriverDataFileLimit}}},
      {Input::Module, {"reading a module of the installation medium", {"a module", FileArgument::kModuleLimit}}},
  };
  return kKinds.at(input);
}

void RefuseFor(const plat::HostInputFile::Result& result, const std::string& path, const InputKind& kind) {
  if (std::string why = plat::HostFileRefusal::OfInput(result, kind.content); !why.empty()) {
    throw HostFailure(kind.step, path, std::move(why));
  }
}

}  // namespace

std::vector<uint8_t> FileArgument::Read(const std::string& path, Input input) {
  plat::HostInputFile::Result result = plat::HostInputFile::Read(path, KindOf(input).content.limit);
  RefuseFor(result, path, KindOf(input));
  return std::move(result.bytes);
}

void FileArgument::RefuseUnreadable(const std::string& path, Input input) {
  RefuseFor(plat::HostInputFile::Check(path, KindOf(input).content.limit), path, KindOf(input));
}

void FileArgument::RefuseUnwritable(const std::string& path, const std::string& step) {
  if (std::string why = plat::HostFileRefusal::OfOutputTarget(path); !why.empty()) {
    throw HostFailure(step, path, std::move(why));
  }
}

bool FileArgument::IsStandardOutput(const std::string& path) {
  const int nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool discarded = nullDevice >= 0 && plat::HostOutputFile::LeadsTo(path, nullDevice);
  if (nullDevice >= 0) close(nullDevice);
  return !discarded && plat::HostOutputFile::LeadsTo(path, STDOUT_FILENO);
}

void FileArgument::Write(const std::string& path, std::span<const uint8_t> bytes, const std::string& step) {
  RefuseUnwritable(path, step);
  plat::HostOutputFile file(path, plat::HostOutputFile::Commitment::WithTheRun);
  int error = file.Open();
  if (error != 0) throw HostFailure(step, path, plat::HostFileRefusal::OfOutput(error));
  error = file.Write(bytes);
  if (error == 0) error = file.Commit();
  if (error != 0) {
    throw HostFailure(step, path, "the file cannot be written: " + std::generic_category().message(error));
  }
}
