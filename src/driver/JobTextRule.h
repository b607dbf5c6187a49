#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The rule that keeps a job text (a user or job name for the printer's job
// storage) plain enough for a job-language line without a code set: letters a-z
// upper-cased, and the text safe only up to its first character below 32, above
// 126 or a double quote; the printer's panel shows at most 16 characters.
namespace driver {

inline constexpr uint32_t kJobTextMaxLength = 16;

// Printable ASCII other than the double quote.
[[nodiscard]] bool IsPlainJobChar(char16_t c);
// The plain start of the text, upper-cased, at most 16 characters.
[[nodiscard]] std::u16string PlainJobPrefix(std::u16string_view text);

}  // namespace driver
