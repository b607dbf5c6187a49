/*
 * Tells whether a Windows path names a module by finding the host file behind it and comparing its
 * first four bytes with the ELF magic. The checks go from arguments to existence to content, each
 * with its own error code, and the result is written only when all have passed.
 */
#include "platform/modules/BinaryType.h"

#include <array>
#include <fstream>
#include <optional>

#include "platform/files/FileSystem.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace {

constexpr std::array<char, 4> kElfMagic{'\x7F', 'E', 'L', 'F'};

bool StartsWithElfMagic(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, kElfMagic.size()> head{};
  // A file shorter than the magic fails the read and so counts as no module.
  return in.read(head.data(), head.size()) && head == kElfMagic;
}

}  // namespace

BOOL GetBinaryTypeW(LPCWSTR applicationName, LPDWORD binaryType) {
  auto& files = plat::Current<plat::FileSystem>();
  const std::optional<plat::WindowsPath> path =
      applicationName != nullptr && *applicationName != 0 ? files.FullPath(applicationName) : std::nullopt;
  if (!path || binaryType == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const plat::HostLocation location = files.Locate(*path);
  if (!location.exists || location.isDirectory) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!StartsWithElfMagic(location.hostPath)) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return FALSE;
  }
  *binaryType = SCS_32BIT_BINARY;
  return TRUE;
}
