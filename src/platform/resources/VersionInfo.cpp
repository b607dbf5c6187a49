/*
 * Serves version queries in two stages. The two file calls resolve a path to its resources, choose
 * the version resource for the user's language and check its declared length. VerQueryValueW then
 * works only on the caller's copy of the block and touches no file. Callers ask for the size,
 * supply a buffer, have it filled and then query it.
 */
#include "platform/resources/VersionInfo.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "platform/bytes/ByteReader.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "platform/resources/ModuleResourceSection.h"
#include "platform/resources/ResourceFile.h"
#include "platform/resources/Resources.h"
#include "platform/resources/VersionBlock.h"
#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"

namespace {

// The same number as RT_VERSION, as a WORD because the ResourceId constructor takes a number and
// not a pointer-like argument.
constexpr WORD kVersionType = 16;
constexpr WORD kVersionName = 1;
constexpr size_t kLengthFieldSize = 2;

// The version block with the resources that hold it.
struct VersionResource {
  // Keeps the bytes alive that block views; the span owns nothing.
  std::shared_ptr<const plat::ResourceFile> resources;
  std::span<const uint8_t> block;
};

// The resources of the file at that path, or null with the last error set. The host executable's
// come from the module table; those of any other path are loaded from its file.
std::shared_ptr<const plat::ResourceFile> ResourcesOfFile(LPCWSTR fileName) {
  auto& files = plat::Current<plat::FileSystem>();
  // A null or empty name skips FullPath and ends in the same error as a path that cannot be
  // resolved.
  std::optional<plat::WindowsPath> path = fileName && *fileName ? files.FullPath(fileName) : std::nullopt;
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::optional<plat::WindowsPath> host = files.FullPath(files.HostExecutablePath());
  // Compared before Locate, so the host's own path does not depend on the existence check below.
  if (host && host->SameAs(*path)) {
    std::shared_ptr<const plat::ResourceFile> own =
        plat::Current<plat::ModuleTable>().Resources(plat::ModuleTable::HostExecutable());
    if (!own) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return own;
  }
  plat::HostLocation location = files.Locate(*path);
  if (!location.exists || location.isDirectory) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  plat::ModuleResourceSection::Result section = plat::ModuleResourceSection::Load(location.hostPath);
  switch (section.outcome) {
    case plat::ModuleResourceSection::Outcome::kLoaded: return section.resources;
    case plat::ModuleResourceSection::Outcome::kNone: SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND); break;
    // A file that exists but cannot be read is reported like a missing one.
    case plat::ModuleResourceSection::Outcome::kUnreadable: SetLastError(ERROR_FILE_NOT_FOUND); break;
    default: SetLastError(ERROR_BAD_FORMAT); break;
  }
  return nullptr;
}

// The root length a block declares, read from its first two bytes.
size_t DeclaredLength(std::span<const uint8_t> block) {
  plat::ByteReader reader(block);
  return reader.ReadU16();
}

std::optional<VersionResource> FindVersion(LPCWSTR fileName) {
  std::shared_ptr<const plat::ResourceFile> resources = ResourcesOfFile(fileName);
  if (!resources) return std::nullopt;
  const plat::ResourceEntry* entry = resources->Find(
      plat::ResourceId(kVersionType), plat::ResourceId(kVersionName), plat::Current<plat::OsProfile>().UserLangId());
  if (!entry) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
  }
  // The block's first word bounds every later query, so it must not claim more.
  const size_t declared = DeclaredLength(entry->data);
  // The size test is needed beside the comparison, because a block under two bytes has no complete
  // length field to read.
  if (entry->data.size() < kLengthFieldSize || declared > entry->data.size()) {
    SetLastError(ERROR_BAD_FORMAT);
    return std::nullopt;
  }
  // Bytes after the declared length are dropped: a resource of 900 bytes that declares 880 is
  // reported and copied as 880.
  return VersionResource{resources, entry->data.first(declared)};
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  // Cleared before the lookup, so it is 0 on failure too.
  if (handle) *handle = 0;
  std::optional<VersionResource> version = FindVersion(fileName);
  return version ? static_cast<DWORD>(version->block.size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD length, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Nothing is kept from the size call. The version is found again, and its size is compared
  // afresh with the buffer.
  std::optional<VersionResource> version = FindVersion(fileName);
  if (!version) return FALSE;
  if (length < version->block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, version->block.data(), version->block.size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, PUINT length) {
  if (!block || !subBlock || !value || !length) return FALSE;
  const auto* bytes = static_cast<const uint8_t*>(block);
  // No size is passed with the block, so its first two bytes must be readable and the length they
  // state must fit the caller's buffer. A block filled by GetFileVersionInfoW meets both.
  const std::span<const uint8_t> whole(bytes, DeclaredLength({bytes, kLengthFieldSize}));
  std::optional<plat::VersionBlock::Value> found = plat::VersionBlock::Query(whole, subBlock);
  // The outputs are written only after this test, so a failed query leaves them as they were.
  if (!found) return FALSE;
  *value = const_cast<uint8_t*>(bytes + found->offset);
  *length = found->length;
  return TRUE;
}
