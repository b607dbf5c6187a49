#pragma once
// What the targets of the host tool's readers check of a refusal (a HostFailure).

#include <cstddef>
#include <string>

#include "FuzzSupport.h"
#include "HostFailure.h"

namespace fuzz {

// The longest reason a refusal may give, whatever the input's length.
inline constexpr size_t kMostReasonBytes = 1024;

// The reason names the input's bytes escaped and cut: it never holds a control byte, and
// its length stays within a bound whatever the input's.
inline void CheckRefusalReason(const HostFailure& failure) {
  const std::string& why = failure.Why();
  for (const char c : why) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Report("a refusal's reason holds a control byte");
  }
  if (why.size() > kMostReasonBytes) Report("a refusal's reason is longer than its bound");
}

}  // namespace fuzz
