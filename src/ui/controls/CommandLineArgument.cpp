#include "ui/controls/CommandLineArgument.h"

#include <string>

namespace ui {

// A run of backslashes is doubled where a double quote follows it (an escaped quote or
// the closing one), so none of them escapes the quote; elsewhere it stands for itself.
OLWString CommandLineArgument(const OLWString& text) {
  std::u16string quoted(u"\"");
  size_t backslashes = 0;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.Data()[i];
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, u'\\');
  quoted += u'"';
  return OLWString(quoted.data(), static_cast<uint32_t>(quoted.size()));
}

}  // namespace ui
