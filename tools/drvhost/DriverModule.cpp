#include "DriverModule.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "WindowsErrors.h"
#include "platform/files/FileSystem.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

// Where the host keeps the file of a module's Windows path, or nothing.
std::optional<std::filesystem::path> HostFileOf(const std::u16string& windowsPath) {
  const plat::FileSystem& files = plat::Current<plat::FileSystem>();
  const std::optional<plat::WindowsPath> full = files.FullPath(windowsPath);
  if (!full) return std::nullopt;
  return files.Locate(*full).hostPath;
}

bool MountedNoExec(const std::filesystem::path& file) {
  struct statvfs mount {};
  return ::statvfs(file.c_str(), &mount) == 0 && (mount.f_flag & ST_NOEXEC) != 0;
}

// Why a module did not load, in the user's terms where the host can tell: its file lies on a
// file system mounted noexec (a common hardening of /tmp, where the machine's files are
// kept), from which no module can be loaded whatever the module holds.
std::string WhyNotLoaded(const std::u16string& windowsPath, DWORD error) {
  const std::string answer = "LoadLibraryW answered null, last error " + WindowsErrors::Describe(error);
  const std::optional<std::filesystem::path> file = HostFileOf(windowsPath);
  if (error != ERROR_BAD_EXE_FORMAT || !file || !MountedNoExec(*file)) return answer;
  std::error_code unknown;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(unknown);
  const bool inTemporary = !unknown && file->native().starts_with(temporary.native());
  return "the module's file " + file->string() + " lies on a file system mounted noexec, from which no module can "
         "be loaded (" + answer + ")" +
         (inTemporary ? "; the machine's files are kept in the temporary folder " + temporary.string() +
                            ": set TMPDIR to a folder on a file system that allows execution (TMPDIR=$HOME/tmp, say)"
                      : "; keep it on a file system that allows execution");
}

}  // namespace

DriverModule::DriverModule(std::u16string windowsPath) : path_(std::move(windowsPath)) {
  module_ = LoadLibraryW(path_.c_str());
  if (module_ == nullptr) {
    const DWORD error = GetLastError();
    throw HostFailure("loading the driver module", plat::ToUtf8(path_), WhyNotLoaded(path_, error));
  }
}

DriverModule::~DriverModule() { FreeLibrary(module_); }

FARPROC DriverModule::FindExport(const char* name) const {
  FARPROC function = GetProcAddress(module_, name);
  if (function == nullptr) {
    throw HostFailure(std::string("finding the export ") + name, plat::ToUtf8(path_),
                      "GetProcAddress answered null, last error " + WindowsErrors::Describe(GetLastError()));
  }
  return function;
}
