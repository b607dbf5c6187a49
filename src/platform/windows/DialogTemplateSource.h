#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/WindowTypes.h"

namespace plat {

// Where the dialog calls that take a template's resource name find its bytes (a world
// area): the module's RT_DIALOG resource of that name. Templates added here answer
// first; tests add the ones they build in code (damaged bytes, either layout) under a
// module handle that need not be loaded.
class DialogTemplateSource {
 public:
  using Bytes = std::vector<uint8_t>;

  // `name` is a resource name: an ordinal (MAKEINTRESOURCEW) or a string, compared
  // without regard to case.
  void Add(HINSTANCE module, LPCWSTR name, Bytes bytes);
  // The template's bytes, or nothing when neither the added templates nor the module's
  // resources hold one of that name. A null module is the host executable.
  [[nodiscard]] std::optional<Bytes> Find(HINSTANCE module, LPCWSTR name) const;

  // The key under which a resource name is kept: "#<number>" or the upper-cased name.
  static std::u16string KeyOf(LPCWSTR name);

 private:
  [[nodiscard]] static std::optional<Bytes> FromModuleResources(HINSTANCE module, LPCWSTR name);

  std::map<std::pair<uintptr_t, std::u16string>, Bytes> templates_;
};

}  // namespace plat
