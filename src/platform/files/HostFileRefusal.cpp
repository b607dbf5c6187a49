#include "platform/files/HostFileRefusal.h"

#include <cerrno>
#include <system_error>

#include "platform/files/HostOutputFile.h"
#include "platform/spooler/KeptMachine.h"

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
    default:
      return Because("the file cannot be written: ", error);
  }
}

std::string HostFileRefusal::OfOutputTarget(const std::filesystem::path& target) {
  HostOutputFile::Destination destination;
  if (const int error = HostOutputFile::Resolve(target, destination); error != 0) return OfOutput(error);
  if (const std::filesystem::path machine = KeptMachine::MachineHolding(destination.file); !machine.empty()) {
    return "it is a file of the machine kept in " + machine.string() +
           ", which an output would break; name a file outside it";
  }
  return {};
}

}  // namespace plat
