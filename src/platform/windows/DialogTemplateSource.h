#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/WindowTypes.h"

namespace plat {

// Where the dialog calls that take a template's resource name find its bytes (a world
// area). By default it answers the templates added to it; a finder set in its place
// (the module's resource data) answers instead.
class DialogTemplateSource {
 public:
  using Bytes = std::vector<uint8_t>;
  using Finder = std::function<std::optional<Bytes>(HINSTANCE module, LPCWSTR name)>;

  // `name` is a resource name: an ordinal (MAKEINTRESOURCEW) or a string, compared
  // without regard to case.
  void Add(HINSTANCE module, LPCWSTR name, Bytes bytes);
  void SetFinder(Finder finder) { finder_ = std::move(finder); }
  std::optional<Bytes> Find(HINSTANCE module, LPCWSTR name) const;

  // The key under which a resource name is kept: "#<number>" or the upper-cased name.
  static std::u16string KeyOf(LPCWSTR name);

 private:
  Finder finder_;
  std::map<std::pair<uintptr_t, std::u16string>, Bytes> templates_;
};

}  // namespace plat
