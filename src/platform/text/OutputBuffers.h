#pragma once
// The two ways the Windows calls hand text back in a caller's buffer.

#include <algorithm>
#include <string_view>

#include "platform/WinTypes.h"
#include "platform/system/LastError.h"

namespace plat {

// Size protocol of GetTempPathW, GetEnvironmentVariableW, ...: when the text and its
// terminating NUL fit, they are copied and the answer is the text's length; otherwise
// nothing is written and the answer is the size needed, the NUL included.
template <class Char>
DWORD CopyOrRequiredSize(std::basic_string_view<Char> text, Char* buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = Char{};
  return static_cast<DWORD>(text.size());
}

// Truncation protocol of GetModuleFileNameW: copies as much as fits with a terminating
// NUL. A complete copy answers the text's length; a cut one answers `size` with
// ERROR_INSUFFICIENT_BUFFER.
template <class Char>
DWORD CopyTruncated(std::basic_string_view<Char> text, Char* buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  size_t copied = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), copied, buffer);
  buffer[copied] = Char{};
  if (copied == text.size()) {
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(copied);
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // namespace plat
