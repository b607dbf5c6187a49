/*
 * Chooses a font file from a face name, a character set and a style by searching one constant
 * table, ignoring case. Resolve takes the CJK branch when either the face or the character set
 * asks for it, and otherwise composes a Latin file name. Families and CharSetOf read the same
 * table, so each name that is listed can also be resolved. Nothing here changes at run time, so
 * calls may come in any order.
 */
#include "platform/gdi/FaceMap.h"

#include <array>

#include "platform/gdi/GdiTypes.h"
#include "platform/text/NameCase.h"

namespace plat {

namespace {

// The first three values index kStems in LatinFile, so their order must match it; Cjk has no stem
// and must not reach that function.
enum class Design { Sans, Serif, Mono, Cjk };

struct FaceEntry {
  std::u16string_view name;
  Design design;
  BYTE charSet;
};

constexpr std::array kFaces{
    FaceEntry{u"Arial", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"MS Shell Dlg", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"MS Shell Dlg 2", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"MS Sans Serif", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"Microsoft Sans Serif", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"Tahoma", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"Verdana", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"Helvetica", Design::Sans, ANSI_CHARSET},
    FaceEntry{u"Times New Roman", Design::Serif, ANSI_CHARSET},
    FaceEntry{u"Times", Design::Serif, ANSI_CHARSET},
    FaceEntry{u"MS Serif", Design::Serif, ANSI_CHARSET},
    FaceEntry{u"Courier New", Design::Mono, ANSI_CHARSET},
    FaceEntry{u"Courier", Design::Mono, ANSI_CHARSET},
    FaceEntry{u"Lucida Console", Design::Mono, ANSI_CHARSET},
    FaceEntry{u"MS Gothic", Design::Cjk, SHIFTJIS_CHARSET},
    FaceEntry{u"MS UI Gothic", Design::Cjk, SHIFTJIS_CHARSET},
    FaceEntry{u"MS Mincho", Design::Cjk, SHIFTJIS_CHARSET},
    FaceEntry{u"SimSun", Design::Cjk, GB2312_CHARSET},
    FaceEntry{u"MingLiU", Design::Cjk, CHINESEBIG5_CHARSET},
    FaceEntry{u"Gulim", Design::Cjk, HANGEUL_CHARSET},
    FaceEntry{u"Batang", Design::Cjk, HANGEUL_CHARSET},
};

// Built from kFaces at compile time, so a new entry is listed without a second edit. The views
// point to string literals, which keeps the returned span valid for the whole run.
constexpr std::array<std::u16string_view, kFaces.size()> kFamilyNames = [] {
  std::array<std::u16string_view, kFaces.size()> names{};
  for (size_t i = 0; i < kFaces.size(); ++i) names[i] = kFaces[i].name;
  return names;
}();

const FaceEntry* Find(std::u16string_view face) {
  for (const FaceEntry& entry : kFaces) {
    if (EqualsNoCase(entry.name, face)) return &entry;
  }
  return nullptr;
}

bool IsCjkCharSet(BYTE charSet) {
  return charSet == SHIFTJIS_CHARSET || charSet == HANGEUL_CHARSET || charSet == GB2312_CHARSET ||
         charSet == CHINESEBIG5_CHARSET;
}

std::string CjkFamily(BYTE charSet) {
  switch (charSet) {
    case HANGEUL_CHARSET: return "Noto Sans CJK KR";
    case GB2312_CHARSET: return "Noto Sans CJK SC";
    case CHINESEBIG5_CHARSET: return "Noto Sans CJK TC";
    default: return "Noto Sans CJK JP";
  }
}

// Serif with bold and italic gives truetype/dejavu/DejaVuSerif-BoldItalic.ttf, while Sans gives
// DejaVuSans-BoldOblique.ttf.
std::string LatinFile(Design design, bool bold, bool italic) {
  static constexpr const char* kStems[] = {"DejaVuSans", "DejaVuSerif", "DejaVuSansMono"};
  const bool serif = design == Design::Serif;
  std::string name = kStems[static_cast<int>(design)];
  if (bold || italic) name += "-";
  if (bold) name += "Bold";
  if (italic) name += serif ? "Italic" : "Oblique";
  return "truetype/dejavu/" + name + ".ttf";
}

}  // namespace

FontFile FaceMap::Resolve(std::u16string_view face, BYTE charSet, bool bold, bool italic) {
  const FaceEntry* entry = Find(face);
  const Design design = entry != nullptr ? entry->design : Design::Sans;
  if (design == Design::Cjk || IsCjkCharSet(charSet)) {
    // A CJK character set from the caller wins over the face's own: SimSun with SHIFTJIS_CHARSET
    // gives the JP family. Otherwise the branch was entered through a Cjk design, which only a
    // found entry supplies, so entry is not null.
    const BYTE set = IsCjkCharSet(charSet) ? charSet : entry->charSet;
    return FontFile{bold ? "opentype/noto/NotoSansCJK-Bold.ttc" : "opentype/noto/NotoSansCJK-Regular.ttc",
                    CjkFamily(set)};
  }
  return FontFile{LatinFile(design, bold, italic), {}};
}

std::span<const std::u16string_view> FaceMap::Families() { return kFamilyNames; }

BYTE FaceMap::CharSetOf(std::u16string_view family) {
  const FaceEntry* entry = Find(family);
  return entry != nullptr ? entry->charSet : ANSI_CHARSET;
}

}  // namespace plat
