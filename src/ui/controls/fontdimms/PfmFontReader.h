#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "driver/fonts/FontDataFormat.h"

namespace fontdimms {

// What a printer font metric file (PFM) says about its font, read as far as it goes.
struct PfmFont {
  enum class Outcome {
    kDamaged,      // an offset or length points outside the file, or the file is too long
    kUnsupported,  // read to its face name, but the printer takes no selection string of it
    kConverted,    // a font-data record was made
  };
  Outcome outcome = Outcome::kDamaged;
  // The face name, once the file was read as far as it.
  std::string face;
  // The selection string the record carries (a PCL escape or the text of a PCL XL
  // reference).
  std::string selection;
  bool postScript = false;
  // The record of a converted font: weight, italic, pitch and family, kind 2, height and
  // symbol sets; its name is the face name and its data the selection string.
  driver::FontDataEntry record;
};

// Reads the published PFM layout from bytes: the face name (dfFace at 105), the device
// name (dfDevice at 101), the extension table (at 117, or after the width table of a
// variable-pitch font), its driver information and the selection string it points to.
// Every offset and length is checked against the bytes before it is followed.
class PfmFontReader {
 public:
  // Files of this many bytes or more are refused.
  static constexpr size_t kMaxFileBytes = 64535;
  // Says whether the printer takes a selection string as pass-through data.
  using Acceptor = std::function<bool(const std::string& selection)>;

  [[nodiscard]] static PfmFont Read(std::span<const uint8_t> file, const Acceptor& accepts);
};

}  // namespace fontdimms
