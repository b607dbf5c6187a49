#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/WinTypes.h"

namespace plat {

// The type or name of a resource: a 16-bit number or a text, as a resource file stores
// it and as the resource calls take it.
class ResourceId {
 public:
  explicit ResourceId(WORD number) : value_(number) {}
  explicit ResourceId(std::u16string name) : value_(std::move(name)) {}

  // A call's argument: a pointer value below 0x10000 is a number, a text "#<decimal>"
  // below 0x10000 is that number, any other text a name. Null for a null argument.
  [[nodiscard]] static std::optional<ResourceId> FromArgument(LPCWSTR argument);

  bool IsNumber() const { return std::holds_alternative<WORD>(value_); }
  WORD Number() const { return std::get<WORD>(value_); }
  const std::u16string& Name() const { return std::get<std::u16string>(value_); }

  // Numbers match by value, names without regard to case.
  bool Matches(const ResourceId& other) const;
  bool operator==(const ResourceId& other) const = default;

 private:
  std::variant<WORD, std::u16string> value_;
};

}  // namespace plat
