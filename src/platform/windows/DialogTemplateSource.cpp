#include "platform/windows/DialogTemplateSource.h"

#include <string>

#include "platform/resources/Resources.h"
#include "platform/text/NameCase.h"

namespace plat {

std::u16string DialogTemplateSource::KeyOf(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    const std::string digits = std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return u"#" + std::u16string(digits.begin(), digits.end());
  }
  return FoldCase(name);
}

void DialogTemplateSource::Add(HINSTANCE module, LPCWSTR name, Bytes bytes) {
  templates_[{reinterpret_cast<uintptr_t>(module), KeyOf(name)}] = std::move(bytes);
}

std::optional<DialogTemplateSource::Bytes> DialogTemplateSource::Find(HINSTANCE module,
                                                                      LPCWSTR name) const {
  if (name == nullptr) return {};
  auto it = templates_.find({reinterpret_cast<uintptr_t>(module), KeyOf(name)});
  if (it != templates_.end()) return it->second;
  return FromModuleResources(module, name);
}

// A copy of the resource's bytes, bounded by the resource's own size, so a template
// that claims more than it holds fails to parse instead of reading past it.
std::optional<DialogTemplateSource::Bytes> DialogTemplateSource::FromModuleResources(
    HINSTANCE module, LPCWSTR name) {
  HRSRC resource = FindResourceW(module, name, RT_DIALOG);
  if (resource == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
  if (data == nullptr) return {};
  return Bytes(data, data + SizeofResource(module, resource));
}

}  // namespace plat
