#pragma once

#include <array>
#include <cstdint>

#include "platform/WinTypes.h"

namespace plat {

// Case mapping and white space of every byte of one code page (0 for the "C" locale).
// A table is built once per code page and then never changed nor freed, so a thread may
// keep using a table it was handed while another thread changes the locale. The table of
// the character-type category's code page is published as the current one, and reading
// it costs one atomic load: case-blind string work folds every character through it.
class NarrowCaseTable {
 public:
  NarrowCaseTable(const NarrowCaseTable&) = delete;
  NarrowCaseTable& operator=(const NarrowCaseTable&) = delete;

  static const NarrowCaseTable& OfCodePage(UINT codePage);
  // The table of the current world's character-type code page.
  static const NarrowCaseTable& Current();
  // Makes the table of codePage the current one. The C run-time locale calls it, under
  // its own lock, whenever its character-type code page changes, and with 0 when it goes
  // away with its world (a new world starts in the "C" locale).
  static void Publish(UINT codePage);

  uint8_t Upper(uint8_t byte) const { return upper_[byte]; }
  uint8_t Lower(uint8_t byte) const { return lower_[byte]; }
  bool IsSpace(uint8_t byte) const { return space_[byte]; }
  // True when the bytes below 0x80 map as ASCII letters do, so that text of such bytes
  // may be folded a word at a time.
  bool MapsAsciiAsAscii() const { return mapsAsciiAsAscii_; }

 private:
  explicit NarrowCaseTable(UINT codePage);

  std::array<uint8_t, 256> upper_{};
  std::array<uint8_t, 256> lower_{};
  std::array<bool, 256> space_{};
  bool mapsAsciiAsAscii_ = false;
};

}  // namespace plat
