#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

// A font file of the machine, relative to the font directory, and for a collection the
// family name of the face in it.
struct FontFile {
  std::string path;
  std::string collectionFamily;
};

// The fixed map from Windows face names and character sets to the font files this
// system draws with, so that text comes out the same on every machine: sans-serif,
// serif and monospaced faces of one Latin family, and a CJK family for the character
// sets of code pages 932, 936, 949 and 950. An unknown face takes the sans-serif one.
class FaceMap {
 public:
  static FontFile Resolve(std::u16string_view face, BYTE charSet, bool bold, bool italic);
  // The face names EnumFontFamiliesW reports, in order.
  static std::span<const std::u16string_view> Families();
  // The character set a family reports (CJK families their own, others ANSI).
  static BYTE CharSetOf(std::u16string_view family);
};

}  // namespace plat
