/*
 * Turns the arguments of resource calls into ids and compares ids. Numeric text is folded into the
 * number form here, so "#16" and the pointer value 16 give equal ids.
 */
#include "platform/resources/ResourceId.h"

#include <cstdint>

#include "platform/text/NameCase.h"

namespace plat {

namespace {

constexpr uintptr_t kNumberLimit = 0x10000;

// The number a text "#<decimal>" stands for, none when it is any other text.
std::optional<WORD> NumberText(std::u16string_view text) {
  if (text.size() < 2 || text.front() != u'#') return std::nullopt;
  uint32_t number = 0;
  for (char16_t digit : text.substr(1)) {
    if (digit < u'0' || digit > u'9') return std::nullopt;
    number = number * 10 + (digit - u'0');
    // Tested after each digit, so number is below 0x10000 before the next multiplication and
    // cannot overflow: "#65535" is a number, while "#65536" is refused here and becomes a name.
    if (number >= kNumberLimit) return std::nullopt;
  }
  return static_cast<WORD>(number);
}

}  // namespace

std::optional<ResourceId> ResourceId::FromArgument(LPCWSTR argument) {
  if (argument == nullptr) return std::nullopt;
  const auto value = reinterpret_cast<uintptr_t>(argument);
  if (value < kNumberLimit) return ResourceId(static_cast<WORD>(value));
  const std::u16string_view text(argument);
  if (std::optional<WORD> number = NumberText(text)) return ResourceId(*number);
  return ResourceId(std::u16string(text));
}

bool ResourceId::Matches(const ResourceId& other) const {
  // A number and a text do not match. Name() is reached only when both ids hold text, since
  // std::get throws on the other alternative.
  if (IsNumber() || other.IsNumber()) return *this == other;
  return EqualsNoCase(Name(), other.Name());
}

}  // namespace plat
