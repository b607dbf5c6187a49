/*
 * Turns the outcomes of the host's file reader and writer into sentence fragments for a message,
 * where an empty text means there is nothing to refuse. Input and output take separate paths: a
 * reader's result is worded as it stands, while an output target is first resolved, then checked
 * for access and lastly compared with the files of kept machines. The first reason found is the
 * one told. No state is kept between calls.
 */
#include "platform/files/HostFileRefusal.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/HostEntryKind.h"
#include "platform/files/HostOutputFile.h"
#include "platform/files/HostsOwnFolder.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/system/StandardDescriptors.h"

namespace plat {

namespace {

using Refusal = HostInputFile::Refusal;

// The input's limit as its rule reads it.
std::string Limit(const HostFileRefusal::Content& content, HostInputFile::Rule rule) {
  const char* what = rule == HostInputFile::Rule::RegularFile ? " is a regular file of at most " : " holds at most ";
  return std::string(content.name) + what + std::to_string(content.limit) + " bytes";
}

std::string TooLarge(const HostInputFile::Result& result, const HostFileRefusal::Content& content) {
  // A regular file is refused with its size, a stream with the count at which reading stopped:
  // with a limit of 100, a longer stream gives "more than 100 bytes (reading stopped after 101)".
  if (!result.counted) return "it holds " + std::to_string(result.size) + " bytes; " + Limit(content, result.rule);
  return "it gives more than " + std::to_string(content.limit) + " bytes (reading stopped after " +
         std::to_string(result.size) + "); " + Limit(content, result.rule);
}

std::string NotRead(const HostInputFile::Result& result, const HostFileRefusal::Content& content) {
  // Check and Open never set the rule, but its default is RegularFile, the one they judge by, so
  // their results are worded correctly too.
  if (result.rule == HostInputFile::Rule::RegularFile) {
    return "it is " + result.kind + ", not a regular file; " + Limit(content, result.rule);
  }
  return "it is " + result.kind + ", not a file, a pipe or a device";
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
      return NotRead(result, content);
    case Refusal::TooLarge:
      return TooLarge(result, content);
    case Refusal::CannotOpen:
      // The kind is filled in only for a link that fails with ENOENT or ELOOP. It goes before the
      // error's text, which would say that nothing exists although the link itself does.
      if (!result.kind.empty()) return "the file cannot be opened: it is " + result.kind;
      return Because("the file cannot be opened: ", result.error);
    case Refusal::CannotRead:
      return Because("the file cannot be read: ", result.error);
    case Refusal::Closed:
      return "standard input is closed (as <&- closes it), so - has nothing to read: give the file's path, or "
             "open standard input on it (< FILE)";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new refusal is left out.
  return Because("the file cannot be read: ", EIO);
}

std::string HostFileRefusal::OfOutput(int error, const std::filesystem::path& target) {
  // As the system reads a path: a name ending in a slash is a folder's, whatever is there.
  if (const std::string& text = target.native(); !text.empty() && text.back() == '/') {
    return "a name ending in / names a folder, not a file";
  }
  // The slash rule above has already won: "out/" with ENOENT is told as a folder's name, not as a
  // missing folder.
  switch (error) {
    case EISDIR:
      return "it is a folder, not a file";
    // Resolve accepts a missing file whose folder exists, so for a target that is not empty this
    // error points to the folder.
    case ENOENT:
      return "its folder does not exist";
    case ENOTDIR:
      return WhyNoFolderCanBeThere(target).value_or("a folder on its path is a file");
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
    // NamedDescriptor gives -1 for a path that leads to no descriptor; testing for EBADF first
    // keeps other errors from being blamed on a closed stream.
    if (error == EBADF && StandardDescriptors::WasClosed(descriptor)) {
      return StandardDescriptors::WhyNotWritten(descriptor, error);
    }
    return OfOutput(error, target);
  }
  // The bytes go through a descriptor that is already open, and the destination's file is then
  // just the target as given, so the path checks below have nothing to judge.
  if (destination.descriptor >= 0) return {};
  if (const int error = HostOutputFile::CheckAccess(destination); error != 0) return OfOutput(error, target);
  if (std::string why = OfAMachinesOwn(target, destination.file); !why.empty()) return why;
  return OfAnotherNameOfAMachinesFile(target);
}

std::string HostFileRefusal::OfAMachinesOwn(const std::filesystem::path& target,
                                            const std::filesystem::path& destination) {
  // Every link followed, of the folders the path lies in too, for the place it leads to.
  std::error_code error;
  // The output need not exist yet: links are resolved in the part that does, and the rest is
  // appended. If /a/link leads to /m, then /a/link/new becomes /m/new.
  std::filesystem::path place = std::filesystem::weakly_canonical(destination, error);
  if (error) place = destination;
  const std::filesystem::path machine = KeptMachine::MachineHolding(place);
  if (machine.empty()) return {};
  // The target is made absolute and tidied by its text alone, following no link, so a difference
  // from the resolved place means the user should be told where it leads.
  const bool direct = std::filesystem::absolute(target, error).lexically_normal() == place;
  return "it lies among the files of the machine kept in " + machine.string() +
         (direct ? "" : " (it leads to " + place.string() + ")") +
         ", which an output would break, or the next run that saves the machine remove; name a place outside "
         "them";
}

std::string HostFileRefusal::OfAnotherNameOfAMachinesFile(const std::filesystem::path& target) {
  // A file in a folder of the host's own is made anew at its name, never written into.
  if (HostsOwnFolder::Holds(target)) return {};
  // This looks at the file's names and content, so it can catch what the path check in
  // OfAMachinesOwn cannot.
  const std::optional<KeptMachine::AnotherName> name = KeptMachine::OwnFileByWhatItHolds(target);
  if (!name) return {};
  return "it has " + std::to_string(name->names) + " names and holds " + name->holds +
         ": writing into it could lose a machine kept elsewhere; nothing is written (if the file is yours to "
         "replace, remove this name with rm, and the run makes a new file there)";
}

}  // namespace plat
