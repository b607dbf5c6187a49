/*
 * Looks up a string by module and id and either copies it out or hands out its address. FindString
 * picks the source, the module's own resources or the registered strings, and both answer views of
 * the stored text, not copies. Each step that fails sets its own last error through Missing, so
 * LoadStringW only has to answer 0.
 */
#include "platform/modules/ResourceStrings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes/ByteReader.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/ResourceTable.h"
#include "platform/resources/ResourceFile.h"
#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"

namespace {

// Strings are handed out where they lie in the resource data, as UTF-16 of the host.
static_assert(std::endian::native == std::endian::little);

constexpr WORD kStringType = 6;
constexpr UINT kStringsPerBlock = 16;
// String ids are 16-bit: block numbers are.
constexpr UINT kLargestStringId = 0xFFFF;

// The main module has no entry in the table, so it is recognised by its handle.
bool IsLoaded(HINSTANCE module) {
  return module == plat::ModuleTable::HostExecutable() || plat::Current<plat::ModuleTable>().Find(module) != nullptr;
}

std::optional<std::u16string_view> Missing(DWORD error) {
  SetLastError(error);
  return std::nullopt;
}

// The string `id` of the string table of a module's resources. Resource data lies
// DWORD-aligned, and every string starts on an even offset of it.
std::optional<std::u16string_view> FindInStringTable(const plat::ResourceFile& resources, UINT id) {
  const plat::ResourceId type(kStringType);
  if (!resources.HasType(type)) return Missing(ERROR_RESOURCE_TYPE_NOT_FOUND);
  // Keeps the block number within a WORD: id 0x100000 would give block 0x10001, which the cast
  // would cut to 1, and a wrong string would be answered.
  if (id > kLargestStringId) return Missing(ERROR_RESOURCE_NAME_NOT_FOUND);
  const plat::ResourceEntry* block = resources.Find(
      type, plat::ResourceId(static_cast<WORD>(id / kStringsPerBlock + 1)), plat::Current<plat::OsProfile>().UserLangId());
  if (!block) return Missing(ERROR_RESOURCE_NAME_NOT_FOUND);
  plat::ByteReader reader(block->data);
  // Id 37 lies in block 37 / 16 + 1 = 3 behind 37 % 16 = 5 others. They have no index, so each
  // length is read to step over its text; an empty slot takes just its two length bytes.
  for (UINT skipped = 0; skipped < id % kStringsPerBlock; ++skipped) reader.Skip(reader.ReadU16() * size_t{2});
  const uint16_t length = reader.ReadU16();
  const std::span<const uint8_t> text = reader.ReadBytes(length * size_t{2});
  // The reads above are not checked one by one; a block that ends too early is caught here, before
  // the text is used.
  if (reader.Failed() || length == 0) return Missing(ERROR_RESOURCE_NAME_NOT_FOUND);
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), length);
}

std::optional<std::u16string_view> FindRegistered(HINSTANCE module, UINT id) {
  const auto& registered = plat::Current<plat::ResourceTable>();
  if (!registered.HasModule(module)) return Missing(ERROR_RESOURCE_DATA_NOT_FOUND);
  const std::u16string* string = registered.FindString(module, id);
  if (string == nullptr) return Missing(ERROR_RESOURCE_NAME_NOT_FOUND);
  return std::u16string_view(*string);
}

std::optional<std::u16string_view> FindString(HINSTANCE module, UINT id) {
  // Strings may still be registered for a handle that has been freed; this check keeps them from
  // being answered.
  if (!IsLoaded(module)) return Missing(ERROR_RESOURCE_DATA_NOT_FOUND);
  // Registered strings serve only a module without resources. An id missing from the module's own
  // tables is not looked for among them.
  std::shared_ptr<const plat::ResourceFile> resources = plat::Current<plat::ModuleTable>().Resources(module);
  // The resources live as long as the module, which the caller keeps loaded.
  return resources ? FindInStringTable(*resources, id) : FindRegistered(module, id);
}

}  // namespace

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  // A null buffer is refused for size 0 too, since the pointer is written into it.
  if (buffer == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::u16string_view> string = FindString(plat::ModuleTable::ModuleOrHost(instance), id);
  if (!string) return 0;
  if (size == 0) {
    const WCHAR* text = string->data();
    // The buffer must have room for a pointer, 8 bytes or 4 characters on a 64-bit host. It is
    // typed as characters and may not be aligned for a pointer, hence memcpy.
    std::memcpy(buffer, &text, sizeof(text));
    return static_cast<int>(string->size());
  }
  // Size is at least 1 here, so the subtraction cannot wrap. A string of 10 characters with size 4
  // copies 3, puts the NUL at index 3 and answers 3.
  const size_t copied = std::min(string->size(), static_cast<size_t>(size) - 1);
  std::copy_n(string->begin(), copied, buffer);
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}
