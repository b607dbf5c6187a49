/*
 * Keeps a key's subkeys in a vector sorted by folded name, and its values in a vector in creation
 * order with a hash index beside it. The path methods split the whole path first, so a malformed
 * one is refused before the tree is walked, then go down one Subkey lookup per name. Create adds
 * what that walk did not find. Whatever changes values_ must keep valueIndex_ in step, because
 * values are looked up through the index alone.
 */
#include "platform/registry/RegistryKey.h"

#include <algorithm>

#include "platform/registry/RegistryNames.h"
#include "platform/system/LastError.h"
#include "platform/text/NameCase.h"

namespace plat {

RegistryKey::RegistryKey(std::u16string name, uint32_t depth)
    : name_(std::move(name)), depth_(depth) {}

LONG RegistryKey::Find(std::u16string_view path, std::shared_ptr<RegistryKey>& found) {
  // An empty path leaves no names, so the walk ends at once and answers this key itself. On an
  // error `found` is left as it was.
  std::vector<std::u16string_view> names;
  if (LONG error = SplitRegistryPath(path, names); error != ERROR_SUCCESS) return error;
  std::shared_ptr<RegistryKey> key = shared_from_this();
  for (std::u16string_view name : names) {
    key = key->Subkey(name);
    if (!key) return ERROR_FILE_NOT_FOUND;
  }
  found = std::move(key);
  return ERROR_SUCCESS;
}

LONG RegistryKey::FindParent(std::u16string_view path, std::shared_ptr<RegistryKey>& parent,
                             std::u16string_view& name) {
  std::vector<std::u16string_view> names;
  if (LONG error = SplitRegistryPath(path, names); error != ERROR_SUCCESS) return error;
  if (names.empty()) return ERROR_INVALID_PARAMETER;
  name = names.back();
  // The prefix keeps its last backslash, which the path syntax allows: for "A\B" the name is "B"
  // and Find gets "A\". For plain "B" the prefix is empty and the parent is this key.
  return Find(path.substr(0, static_cast<size_t>(name.data() - path.data())), parent);
}

LONG RegistryKey::Create(std::u16string_view path, bool respectProtection,
                         std::shared_ptr<RegistryKey>& key, bool& created) {
  std::vector<std::u16string_view> names;
  if (LONG error = SplitRegistryPath(path, names); error != ERROR_SUCCESS) return error;
  std::shared_ptr<RegistryKey> current = shared_from_this();
  size_t existing = 0;
  for (; existing < names.size(); ++existing) {
    std::shared_ptr<RegistryKey> next = current->Subkey(names[existing]);
    if (!next) break;
    current = std::move(next);
  }
  created = existing < names.size();
  if (created) {
    // Checked before anything is added, so a refused path leaves no keys behind.
    if (respectProtection && current->IsWriteProtected()) return ERROR_ACCESS_DENIED;
    // With the limit of 512, a walk that stops at depth 510 may add two keys but not three.
    if (current->Depth() + (names.size() - existing) > kMaxRegistryKeyDepth) {
      return ERROR_INVALID_PARAMETER;
    }
    // AddSubkey cannot answer null here: the split checked the names, the depth was checked above,
    // and the first missing name is known to be free.
    for (size_t i = existing; i < names.size(); ++i) current = current->AddSubkey(names[i]);
  }
  key = std::move(current);
  return ERROR_SUCCESS;
}

std::vector<RegistryKey::NamedSubkey>::const_iterator RegistryKey::SubkeyPosition(
    const std::u16string& folded) const {
  // Gives the first entry not below the wanted name, which is either the match or the place to
  // insert it, so callers must still compare the folded names.
  return std::lower_bound(
      subkeys_.begin(), subkeys_.end(), folded,
      [](const NamedSubkey& entry, const std::u16string& wanted) { return entry.folded < wanted; });
}

std::shared_ptr<RegistryKey> RegistryKey::Subkey(std::u16string_view name) const {
  std::u16string folded = FoldCase(name);
  auto it = SubkeyPosition(folded);
  return it != subkeys_.end() && it->folded == folded ? it->key : nullptr;
}

std::shared_ptr<RegistryKey> RegistryKey::AddSubkey(std::u16string_view name) {
  if (!IsValidRegistryKeyName(name) || depth_ >= kMaxRegistryKeyDepth) return nullptr;
  std::u16string folded = FoldCase(name);
  auto it = SubkeyPosition(folded);
  if (it != subkeys_.end() && it->folded == folded) return nullptr;
  auto key = std::make_shared<RegistryKey>(std::u16string(name), depth_ + 1);
  subkeys_.insert(it, NamedSubkey{std::move(folded), key});
  return key;
}

bool RegistryKey::RemoveSubkey(std::u16string_view name) {
  std::u16string folded = FoldCase(name);
  auto it = SubkeyPosition(folded);
  if (it == subkeys_.end() || it->folded != folded) return false;
  // Marked before the erase, which may drop the last reference to the key.
  it->key->MarkDeleted();
  subkeys_.erase(it);
  return true;
}

size_t RegistryKey::ValueIndex(std::u16string_view name) const {
  auto it = valueIndex_.find(FoldCase(name));
  return it == valueIndex_.end() ? values_.size() : it->second;
}

void RegistryKey::IndexValues() {
  valueIndex_.clear();
  for (size_t index = 0; index < values_.size(); ++index) {
    valueIndex_.emplace(FoldCase(values_[index].name), index);
  }
}

const RegistryValue* RegistryKey::Value(std::u16string_view name) const {
  size_t index = ValueIndex(name);
  return index < values_.size() ? &values_[index] : nullptr;
}

void RegistryKey::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  size_t index = ValueIndex(name);
  if (index == values_.size()) {
    // The index equals values_.size() here, which is the place push_back fills next.
    valueIndex_.emplace(FoldCase(name), index);
    values_.push_back(RegistryValue{std::u16string(name), type, std::move(data)});
    return;
  }
  values_[index].type = type;
  values_[index].data = std::move(data);
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
  size_t index = ValueIndex(name);
  if (index == values_.size()) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
  // Erasing shifts later values down: with four values, deleting index 1 moves 2 and 3 to 1 and 2,
  // so the stored indexes must be rebuilt.
  IndexValues();
  return true;
}

void RegistryKey::MarkDeleted() {
  deleted_ = true;
  for (NamedSubkey& entry : subkeys_) entry.key->MarkDeleted();
}

}  // namespace plat
