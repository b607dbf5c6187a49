#include "FileArgument.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "HostFailure.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/spooler/KeptMachine.h"

namespace {

using Refusal = plat::HostInputFile::Refusal;

struct InputKind {
  const char* step;
  uint64_t limit;
  // What holds that many bytes at most.
  const char* content;
};

const InputKind& KindOf(FileArgument::Input input) {
  using Input = FileArgument::Input;
  static const std::map<Input, InputKind> kKinds = {
      {Input::DevMode,
       {"reading the DEVMODE file", FileArgument::kDevModeLimit,
        "a DEVMODE file (the public part and 64 KB of private part)"}},
      {Input::SheetScript, {"reading the sheet script", FileArgument::kSheetScriptLimit, "a sheet script"}},
      {Input::DriverDataFile,
       {"reading the driver data file", FileArgument::kDriverDataFileLimit, "a driver data file"}},
      {Input::Module, {"reading a module of the installation medium", FileArgument::kModuleLimit, "a module"}},
  };
  return kKinds.at(input);
}

std::string Limit(const InputKind& kind) {
  return std::string(kind.content) + " is a regular file of at most " + std::to_string(kind.limit) + " bytes";
}

void RefuseFor(const plat::HostInputFile::Result& result, const std::string& path, const InputKind& kind) {
  switch (result.refusal) {
    case Refusal::None:
      return;
    case Refusal::Folder:
      throw HostFailure(kind.step, path, "it is a folder, not a file");
    case Refusal::NotRegular:
      throw HostFailure(kind.step, path, "it is " + result.kind + ", not a regular file; " + Limit(kind));
    case Refusal::TooLarge:
      throw HostFailure(kind.step, path, "it holds " + std::to_string(result.size) + " bytes; " + Limit(kind));
    case Refusal::CannotOpen:
      throw HostFailure(kind.step, path, "the file cannot be opened: " + std::generic_category().message(result.error));
    case Refusal::CannotRead:
      throw HostFailure(kind.step, path, "the file cannot be read: " + std::generic_category().message(result.error));
  }
}

}  // namespace

std::vector<uint8_t> FileArgument::Read(const std::string& path, Input input) {
  plat::HostInputFile::Result result = plat::HostInputFile::Read(path, KindOf(input).limit);
  RefuseFor(result, path, KindOf(input));
  return std::move(result.bytes);
}

void FileArgument::RefuseUnreadable(const std::string& path, Input input) {
  RefuseFor(plat::HostInputFile::Check(path, KindOf(input).limit), path, KindOf(input));
}

std::string FileArgument::WhyUnwritable(int error) {
  switch (error) {
    case EISDIR:
      return "it is a folder, not a file";
    case ENOENT:
      return "its folder does not exist";
    case ENOTDIR:
      return "its folder is not a folder";
    case ELOOP:
      return "it is a symbolic link in a loop of links";
    case ENXIO:
      return "it is a socket, not a file";
    default:
      return "the file cannot be written: " + std::generic_category().message(error);
  }
}

void FileArgument::RefuseUnwritable(const std::string& path, const std::string& step) {
  plat::HostOutputFile::Destination destination;
  if (const int error = plat::HostOutputFile::Resolve(path, destination); error != 0) {
    throw HostFailure(step, path, WhyUnwritable(error));
  }
  RefuseAMachinesOwn(path, destination.file, step);
}

void FileArgument::RefuseAMachinesOwn(const std::string& path, const std::filesystem::path& destination,
                                      const std::string& step) {
  // Every link followed, of the folders the path lies in too, for the place it leads to.
  std::error_code error;
  std::filesystem::path place = std::filesystem::weakly_canonical(destination, error);
  if (error) place = destination;
  const std::filesystem::path machine = plat::KeptMachine::MachineHolding(place);
  if (machine.empty()) return;
  const bool direct = std::filesystem::absolute(path, error).lexically_normal() == place;
  throw HostFailure(step, path, "it lies among the files of the machine kept in " + machine.string() +
                                    (direct ? "" : " (it leads to " + place.string() + ")") +
                                    ", which an output would break, or the next run that saves the machine "
                                    "remove; name a place outside them");
}

void FileArgument::Write(const std::string& path, std::span<const uint8_t> bytes, const std::string& step) {
  RefuseUnwritable(path, step);
  plat::HostOutputFile file(path);
  int error = file.Open();
  if (error != 0) throw HostFailure(step, path, WhyUnwritable(error));
  error = file.Write(bytes);
  if (error == 0) error = file.Commit();
  if (error != 0) {
    throw HostFailure(step, path, "the file cannot be written: " + std::generic_category().message(error));
  }
}
