#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

// One typed value of a key. The data are the exact bytes that were stored; the empty
// name is the key's default value.
struct RegistryValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;

  bool operator==(const RegistryValue&) const = default;
};

// A key of the registry tree: its name as first spelt, its values in order of creation
// and its subkeys in case-insensitive name order (the order in which they enumerate).
// Names compare case-insensitively (FoldCase).
//
// A key is not locked by itself: the Registry that owns the tree serialises every use.
// Keys live in shared_ptrs (open handles share them with the tree).
class RegistryKey : public std::enable_shared_from_this<RegistryKey> {
 public:
  // depth: levels below the predefined key (0 for the predefined key itself).
  RegistryKey(std::u16string name, uint32_t depth);

  const std::u16string& Name() const { return name_; }
  uint32_t Depth() const { return depth_; }

  // A deleted key is detached from its tree; handles that still refer to it answer
  // ERROR_KEY_DELETED.
  bool IsDeleted() const { return deleted_; }

  // A write-protected key cannot be opened for writing, nor gain or lose values or subkeys
  // through the Windows functions. Test and setup code sets it through the Registry.
  bool IsWriteProtected() const { return writeProtected_; }
  void SetWriteProtected(bool writeProtected) { writeProtected_ = writeProtected; }

  // Path walks below this key (path syntax of SplitRegistryPath). Find answers
  // ERROR_SUCCESS or ERROR_FILE_NOT_FOUND and the path errors.
  [[nodiscard]] LONG Find(std::u16string_view path, std::shared_ptr<RegistryKey>& found);
  // Finds the key that holds the last key of a path, and that last name; an empty path
  // answers ERROR_INVALID_PARAMETER. The name views the path.
  [[nodiscard]] LONG FindParent(std::u16string_view path, std::shared_ptr<RegistryKey>& parent,
                                std::u16string_view& name);
  // Creates the missing keys of a path. With respectProtection, a write-protected key
  // refuses a new subkey (ERROR_ACCESS_DENIED). Nothing is created unless all of it can be.
  [[nodiscard]] LONG Create(std::u16string_view path, bool respectProtection, std::shared_ptr<RegistryKey>& key,
                            bool& created);

  std::shared_ptr<RegistryKey> Subkey(std::u16string_view name) const;
  // Adds a new subkey; null when the name is taken, invalid, or too deep.
  std::shared_ptr<RegistryKey> AddSubkey(std::u16string_view name);
  // Detaches a subkey and marks it and everything below it deleted; false when absent.
  [[nodiscard]] bool RemoveSubkey(std::u16string_view name);
  size_t SubkeyCount() const { return subkeys_.size(); }
  const std::shared_ptr<RegistryKey>& SubkeyAt(size_t index) const { return subkeys_[index].key; }

  const RegistryValue* Value(std::u16string_view name) const;
  // Replaces the type and data of an existing value (keeping its spelling and place) or
  // appends a new one.
  void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  [[nodiscard]] bool DeleteValue(std::u16string_view name);
  size_t ValueCount() const { return values_.size(); }
  const RegistryValue& ValueAt(size_t index) const { return values_[index]; }

  // Marks this key and every key below it deleted.
  void MarkDeleted();

 private:
  struct NamedSubkey {
    std::u16string folded;
    std::shared_ptr<RegistryKey> key;
  };

  std::vector<NamedSubkey>::const_iterator SubkeyPosition(const std::u16string& folded) const;
  // The index of a value; ValueCount() when there is none of that name.
  size_t ValueIndex(std::u16string_view name) const;
  void IndexValues();

  std::u16string name_;
  uint32_t depth_;
  bool deleted_ = false;
  bool writeProtected_ = false;
  std::vector<NamedSubkey> subkeys_;   // sorted by folded name
  std::vector<RegistryValue> values_;  // in order of creation
  // Folded value name to index in values_: keys with many values (chunked printer data)
  // stay fast to fill.
  std::unordered_map<std::u16string, size_t> valueIndex_;
};

}  // namespace plat
