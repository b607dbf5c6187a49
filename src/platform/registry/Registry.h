#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryApi.h"
#include "platform/registry/RegistryKey.h"

namespace plat {

// The registry of the simulated machine: one tree per predefined key (HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS), all empty at first.
//
// Besides serving the Windows functions (RegistryApi.h), it gives the rest of the platform
// layer (the spooler's printer data) and test setup a handle-free interface by predefined
// key and path. That interface acts as the machine's administrator: it ignores write
// protection, creates missing keys when writing, and fails (false or no result) only for a
// missing key or value, an unknown root or a malformed path.
class Registry {
 public:
  static constexpr size_t kRootCount = 4;
  using Roots = std::array<std::shared_ptr<RegistryKey>, kRootCount>;

  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Serialises every use of the trees; held by the Windows functions for their whole run.
  std::unique_lock<std::recursive_mutex> Lock() const;

  // The tree of a predefined key, else null.
  std::shared_ptr<RegistryKey> Root(HKEY predefined) const;
  static bool IsPredefined(HKEY key);

  // The trees in the order HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
  // HKEY_USERS, and the number of each (0x80000000 + index).
  Roots AllRoots() const;
  static uint32_t RootNumber(size_t index);
  // Puts new trees in place of all four; keys of the old trees count as deleted.
  void ReplaceRoots(Roots roots);

  [[nodiscard]] bool CreateKey(HKEY root, std::u16string_view path);
  bool KeyExists(HKEY root, std::u16string_view path) const;
  // Deletes a key together with everything below it; a predefined key cannot be deleted.
  [[nodiscard]] bool DeleteKey(HKEY root, std::u16string_view path);
  [[nodiscard]] bool SetWriteProtected(HKEY root, std::u16string_view path, bool writeProtected);

  [[nodiscard]] bool SetValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
                              std::span<const BYTE> data);
  [[nodiscard]] bool SetDword(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value);
  // REG_SZ with its terminating null, as the system's own tools store text.
  [[nodiscard]] bool SetString(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view text);
  [[nodiscard]] bool DeleteValue(HKEY root, std::u16string_view path, std::u16string_view name);

  std::optional<RegistryValue> GetValue(HKEY root, std::u16string_view path,
                                        std::u16string_view name) const;
  // A REG_DWORD of exactly 4 bytes.
  std::optional<DWORD> GetDword(HKEY root, std::u16string_view path,
                                std::u16string_view name) const;
  // A REG_SZ or REG_EXPAND_SZ up to its first null (or its end when it has none).
  std::optional<std::u16string> GetString(HKEY root, std::u16string_view path,
                                          std::u16string_view name) const;

  // The machine's identity values (MachineIdentity) are written when the Windows calls first
  // reach HKEY_LOCAL_MACHINE: true for the one caller that is to write them.
  bool TakeIdentitySeeding();
  // True once they were written; a changed OS profile then rewrites them.
  bool HasIdentity() const;

  // Subkey names in enumeration order; empty when the key is missing.
  std::vector<std::u16string> SubkeyNames(HKEY root, std::u16string_view path) const;
  // Values in enumeration order; empty when the key is missing.
  std::vector<RegistryValue> Values(HKEY root, std::u16string_view path) const;

 private:
  std::shared_ptr<RegistryKey> FindKey(HKEY root, std::u16string_view path) const;
  std::shared_ptr<RegistryKey> FindOrCreateKey(HKEY root, std::u16string_view path);

  mutable std::recursive_mutex mutex_;
  Roots roots_;
  std::atomic<bool> identitySeeded_{false};
};

}  // namespace plat
