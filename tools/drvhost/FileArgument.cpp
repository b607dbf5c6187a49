#include "FileArgument.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "HostFailure.h"
#include "platform/files/HostFileIo.h"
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
      {Input::Catalogue,
       {"reading the catalogue of the installation medium", FileArgument::kCatalogueLimit, "a medium's catalogue"}},
  };
  return kKinds.at(input);
}

// A descriptor HostInputFile opened, closed whatever ends its reading.
class OpenInput {
 public:
  explicit OpenInput(int descriptor) : descriptor_(descriptor) {}
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;
  ~OpenInput() {
    if (descriptor_ >= 0) (void)plat::CloseOnHost(descriptor_);
  }
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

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

Sha256::Digest FileArgument::Digest(const std::string& path, Input input) {
  const InputKind& kind = KindOf(input);
  plat::HostInputFile::Result result;
  const OpenInput file(plat::HostInputFile::Open(path, kind.limit, result));
  RefuseFor(result, path, kind);
  Sha256 sha;
  std::vector<uint8_t> block(size_t{1} << 20);
  uint64_t read = 0;
  for (size_t got = block.size(); got == block.size(); read += got) {
    result.error = plat::ReadFromHostAt(file.Descriptor(), block.data(), block.size(), static_cast<int64_t>(read), got);
    // A file that grew past the limit while it was read is refused as one that was larger.
    if (result.error != 0 || read + got > kind.limit) {
      result.refusal = result.error != 0 ? Refusal::CannotRead : Refusal::TooLarge;
      result.size = read + got;
      RefuseFor(result, path, kind);
    }
    sha.Add(std::span(block.data(), got));
  }
  return sha.Finish();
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
  if (const std::filesystem::path machine = plat::KeptMachine::MachineHolding(destination.file); !machine.empty()) {
    throw HostFailure(step, path, "it is a file of the machine kept in " + machine.string() +
                                      ", which an output would break; name a file outside it");
  }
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
