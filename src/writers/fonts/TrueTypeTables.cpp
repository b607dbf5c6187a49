#include "writers/fonts/TrueTypeTables.h"

namespace ttf {
namespace {

// The tags in index order; the last index has four zero bytes and names no table.
constexpr char kTags[kTableCount][5] = {"cmap", "head", "glyf", "loca", "maxp", "mort", "name",
                                        "OS/2", "post", "cvt ", "edt0", "edt1", "cryp", "fpgm",
                                        "gdir", "hdmx", "hhea", "hmtx", "vhea", "vmtx", "kern",
                                        "LTSH", "GSUB", "prep", "PCLT", {0, 0, 0, 0, 0}};

}  // namespace

uint32_t TableTag(uint16_t index) {
  if (index >= kTableCount) return 0;
  return PackTag(reinterpret_cast<const uint8_t*>(kTags[index]));
}

}  // namespace ttf
