#include "platform/windows/DialogTemplateSource.h"

#include <string>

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
  if (finder_) return finder_(module, name);
  auto it = templates_.find({reinterpret_cast<uintptr_t>(module), KeyOf(name)});
  if (it == templates_.end()) return {};
  return it->second;
}

}  // namespace plat
