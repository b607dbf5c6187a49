#pragma once

#include <cstdint>
#include <string_view>

namespace fontdimms {

// The symbol-set codes a font-data record carries, found from a font metric file's
// character set byte and from the symbol set its selection string names.
class FontSymbolSets {
 public:
  // The code that stands for several symbol sets, given to PCL XL references beside the
  // font's own.
  static constexpr uint16_t kSeveralSets = 207;

  // The code of a Windows character set; 210 for one not listed.
  [[nodiscard]] static uint16_t CodeOfCharSet(uint8_t charSet);
  // The code of the symbol set a selection string names: its designation (after the
  // first character of a PCL XL reference, after ESC "(" of a PCL escape, up to the next
  // "!" or ESC) read as a decimal number N and a last character c, N x 32 + c looked up;
  // 0 when the designation names no known symbol set.
  [[nodiscard]] static uint16_t CodeOfSelection(std::string_view selection, bool xlReference);
};

}  // namespace fontdimms
