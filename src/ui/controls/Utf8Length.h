#pragma once
// The length of job-storage texts as the printer stores them: in UTF-8.

#include <cstdint>

// The number of bytes of the UTF-8 form of the UTF-16 text in [begin, end): 1 for each
// character below 0x80, 2 below 0x800, 3 for every other unit (a surrogate counts as a
// character of its own, as the job-storage fields count them). 0 for an empty or
// reversed range.
[[nodiscard]] uint32_t Utf8Length(const char16_t* begin, const char16_t* end);
