#pragma once

#include <string>

#include "ol/strings/OLWString.h"
#include "platform/text/TextConversion.h"

namespace test {

// A wide string's text in UTF-8, to compare it with a literal and print it when they differ.
inline std::string Utf8(const OLWString& text) { return plat::ToUtf8(std::u16string(text.Data(), text.Length())); }

}  // namespace test
