/*
 * Keeps the predefined keys' trees behind one recursive mutex and serves requests by root and
 * path. A request takes the lock, picks the root from the handle value, lets that RegistryKey walk
 * the path and then works on the key it reaches. The DWORD and text methods convert bytes and go
 * through GetValue and SetValue. Methods call one another with the lock already held, so the mutex
 * has to be recursive. Trees that are replaced or destroyed are marked deleted, which lets a
 * holder of an old root tell it from a live one.
 */
#include "platform/registry/Registry.h"

#include <cstdint>

#include "platform/registry/RegistryNames.h"
#include "platform/system/HandleTable.h"
#include "platform/system/LastError.h"

namespace plat {

namespace {

constexpr uint32_t kFirstRootNumber = 0x80000000u;

std::shared_ptr<RegistryKey> NewRoot() { return std::make_shared<RegistryKey>(u"", 0); }

// The index of a predefined key in the root array, or kRootCount. Both the sign-extended
// and the zero-extended handle value name the key.
size_t RootIndex(HKEY key) {
  // In a 64-bit process HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002 when sign-extended and 0x80000002
  // when zero-extended; both give index 2.
  uintptr_t value = HandleValue(key);
  for (size_t index = 0; index < Registry::kRootCount; ++index) {
    uint32_t number = Registry::RootNumber(index);
    if (value == HandleValue(PredefinedKey(number)) || value == number) return index;
  }
  return Registry::kRootCount;
}

// Low byte first, then a two-byte null: u"A" becomes 41 00 00 00, and an empty text still gives
// two bytes.
std::vector<BYTE> TextBytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Stops at the first null or at the last whole pair, so an odd byte at the end is ignored.
std::u16string TextUpToNull(const std::vector<BYTE>& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace

// No entry of roots_ is null from here on; ReplaceRoots and the destructor use the roots without
// checking.
Registry::Registry() {
  for (auto& root : roots_) root = NewRoot();
}

// The exchange returns the old flag, so only one of several racing callers gets true. The flag
// goes up here, before that caller has written anything, and no method lowers it.
bool Registry::TakeIdentitySeeding() { return !identitySeeded_.exchange(true); }

bool Registry::HasIdentity() const { return identitySeeded_.load(); }

Registry::~Registry() {
  // Handles may outlive the registry within their world; they then find deleted keys.
  for (auto& root : roots_) root->MarkDeleted();
}

std::unique_lock<std::recursive_mutex> Registry::Lock() const { return std::unique_lock(mutex_); }

// The copied pointer keeps the root alive after the lock is released. A caller that goes on to
// walk the tree must hold Lock itself.
std::shared_ptr<RegistryKey> Registry::Root(HKEY predefined) const {
  size_t index = RootIndex(predefined);
  if (index == kRootCount) return nullptr;
  auto lock = Lock();
  return roots_[index];
}

bool Registry::IsPredefined(HKEY key) { return RootIndex(key) != kRootCount; }

// Copies the pointers, not the trees: the keys remain shared with the registry, so reading them
// needs the lock too.
Registry::Roots Registry::AllRoots() const {
  auto lock = Lock();
  return roots_;
}

uint32_t Registry::RootNumber(size_t index) {
  return kFirstRootNumber + static_cast<uint32_t>(index);
}

void Registry::ReplaceRoots(Roots roots) {
  auto lock = Lock();
  for (size_t index = 0; index < kRootCount; ++index) {
    roots_[index]->MarkDeleted();
    // A null entry becomes an empty tree, so a caller may supply fewer than four.
    roots_[index] = roots[index] ? std::move(roots[index]) : NewRoot();
  }
}

// An unknown root, a missing key and a malformed path all come back as null. Callers that use the
// key afterwards take the lock first, because the lock taken here ends on return.
std::shared_ptr<RegistryKey> Registry::FindKey(HKEY root, std::u16string_view path) const {
  auto lock = Lock();
  std::shared_ptr<RegistryKey> base = Root(root);
  std::shared_ptr<RegistryKey> key;
  if (!base || base->Find(path, key) != ERROR_SUCCESS) return nullptr;
  return key;
}

std::shared_ptr<RegistryKey> Registry::FindOrCreateKey(HKEY root, std::u16string_view path) {
  auto lock = Lock();
  std::shared_ptr<RegistryKey> base = Root(root);
  std::shared_ptr<RegistryKey> key;
  bool created = false;
  // RegCreateKeyExW passes true here; this interface passes false, as it does not respect write
  // protection.
  if (!base || base->Create(path, false, key, created) != ERROR_SUCCESS) return nullptr;
  return key;
}

bool Registry::CreateKey(HKEY root, std::u16string_view path) {
  return FindOrCreateKey(root, path) != nullptr;
}

bool Registry::KeyExists(HKEY root, std::u16string_view path) const {
  return FindKey(root, path) != nullptr;
}

// Unlike RegDeleteKeyW, this looks neither at subkeys nor at write protection.
bool Registry::DeleteKey(HKEY root, std::u16string_view path) {
  auto lock = Lock();
  std::shared_ptr<RegistryKey> base = Root(root);
  std::shared_ptr<RegistryKey> parent;
  std::u16string_view name;
  return base && base->FindParent(path, parent, name) == ERROR_SUCCESS &&
         parent->RemoveSubkey(name);
}

bool Registry::SetWriteProtected(HKEY root, std::u16string_view path, bool writeProtected) {
  auto lock = Lock();
  std::shared_ptr<RegistryKey> key = FindKey(root, path);
  if (key) key->SetWriteProtected(writeProtected);
  return key != nullptr;
}

bool Registry::SetValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
                        std::span<const BYTE> data) {
  // Sizes are 32-bit in the Windows functions and in the saved file.
  if (!IsValidRegistryValueName(name) || data.size() > UINT32_MAX) return false;
  auto lock = Lock();
  // Runs after the name and size checks, so a refused call leaves no new key behind.
  std::shared_ptr<RegistryKey> key = FindOrCreateKey(root, path);
  if (key) key->SetValue(name, type, std::vector<BYTE>(data.begin(), data.end()));
  return key != nullptr;
}

bool Registry::SetDword(HKEY root, std::u16string_view path, std::u16string_view name,
                        DWORD value) {
  // Lowest byte first whatever the host's own byte order: 0x12345678 is stored as 78 56 34 12.
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  return SetValue(root, path, name, REG_DWORD, bytes);
}

bool Registry::SetString(HKEY root, std::u16string_view path, std::u16string_view name,
                         std::u16string_view text) {
  return SetValue(root, path, name, REG_SZ, TextBytes(text));
}

bool Registry::DeleteValue(HKEY root, std::u16string_view path, std::u16string_view name) {
  auto lock = Lock();
  std::shared_ptr<RegistryKey> key = FindKey(root, path);
  return key && key->DeleteValue(name);
}

std::optional<RegistryValue> Registry::GetValue(HKEY root, std::u16string_view path,
                                                std::u16string_view name) const {
  auto lock = Lock();
  std::shared_ptr<RegistryKey> key = FindKey(root, path);
  const RegistryValue* value = key ? key->Value(name) : nullptr;
  if (!value) return std::nullopt;
  // Copied out under the lock, since the pointer refers to a value inside the key, which a later
  // call may change or delete.
  return *value;
}

std::optional<DWORD> Registry::GetDword(HKEY root, std::u16string_view path,
                                        std::u16string_view name) const {
  std::optional<RegistryValue> value = GetValue(root, path, name);
  if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
  const std::vector<BYTE>& d = value->data;
  // The top byte is widened before its shift because, as an int, 0x80 << 24 would not fit. The
  // bytes 78 56 34 12 give 0x12345678.
  return static_cast<DWORD>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<DWORD>(d[3]) << 24));
}

// The text of a REG_EXPAND_SZ comes back as stored, with its variables not expanded.
std::optional<std::u16string> Registry::GetString(HKEY root, std::u16string_view path,
                                                  std::u16string_view name) const {
  std::optional<RegistryValue> value = GetValue(root, path, name);
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
  return TextUpToNull(value->data);
}

// Holding the lock over the loop keeps the count and the indexes in step.
std::vector<std::u16string> Registry::SubkeyNames(HKEY root, std::u16string_view path) const {
  auto lock = Lock();
  std::vector<std::u16string> names;
  if (std::shared_ptr<RegistryKey> key = FindKey(root, path)) {
    for (size_t i = 0; i < key->SubkeyCount(); ++i) names.push_back(key->SubkeyAt(i)->Name());
  }
  return names;
}

std::vector<RegistryValue> Registry::Values(HKEY root, std::u16string_view path) const {
  auto lock = Lock();
  std::vector<RegistryValue> values;
  if (std::shared_ptr<RegistryKey> key = FindKey(root, path)) {
    for (size_t i = 0; i < key->ValueCount(); ++i) values.push_back(key->ValueAt(i));
  }
  return values;
}

}  // namespace plat
