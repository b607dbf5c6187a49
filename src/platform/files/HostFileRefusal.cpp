#include "platform/files/HostFileRefusal.h"

#include <cerrno>
#include <system_error>

#include "platform/files/HostOutputFile.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/system/StandardDescriptors.h"

namespace plat {

namespace {

using Refusal = HostInputFile::Refusal;

std::string Limit(const HostFileRefusal::Content& content) {
  return std::string(content.name) + " is a regular file of at most " + std::to_string(content.limit) + " bytes";
}

std::string Because(const char* what, int error) { return std::string(what) + std::generic_category().message(error); }

}  // namespace

std::string HostFileRefusal::OfInput(const HostInputFile::Result& result, const Content& content) {
  switch (result.refusal) {
    case Refusal::None:
      return {};
    case Refusal::Folder:
      return "it is a folder, not a file";
    case Refusal::NotRegular:
      return "it is " + result.kind + ", not a regular file; " + Limit(content);
    case Refusal::TooLarge:
      return "it holds " + std::to_string(result.size) + " bytes; " + Limit(content);
    case Refusal::CannotOpen:
      return Because("the file cannot be opened: ", result.error);
    case Refusal::CannotRead:
      return Because("the file cannot be read: ", result.error);
  }
  return Because("the file cannot be read: ", EIO);
}

std::string HostFileRefusal::OfOutput(int error) {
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
    case EBADF:
      return "it names a descriptor the program was not given open for writing";
    default:
      return Because("the file cannot be written: ", error);
  }
}

std::string HostFileRefusal::OfOutputTarget(const std::filesystem::path& target) {
  HostOutputFile::Destination destination;
  if (const int error = HostOutputFile::Resolve(target, destination); error != 0) {
    // A standard stream the caller closed is named as such.
    const int descriptor = HostOutputFile::NamedDescriptor(target);
    if (error == EBADF && StandardDescriptors::WasClosed(descriptor)) {
      return StandardDescriptors::WhyNotWritten(descriptor, error);
    }
    return OfOutput(error);
  }
  if (destination.descriptor >= 0) return {};
  if (const int error = HostOutputFile::CheckAccess(destination); error != 0) return OfOutput(error);
  return OfAMachinesOwn(target, destination.file);
}

std::string HostFileRefusal::OfAMachinesOwn(const std::filesystem::path& target,
                                            const std::filesystem::path& destination) {
  // Every link followed, of the folders the path lies in too, for the place it leads to.
  std::error_code error;
  std::filesystem::path place = std::filesystem::weakly_canonical(destination, error);
  if (error) place = destination;
  const std::filesystem::path machine = KeptMachine::MachineHolding(place);
  if (machine.empty()) return {};
  const bool direct = std::filesystem::absolute(target, error).lexically_normal() == place;
  return "it lies among the files of the machine kept in " + machine.string() +
         (direct ? "" : " (it leads to " + place.string() + ")") +
         ", which an output would break, or the next run that saves the machine remove; name a place outside "
         "them";
}

}  // namespace plat
