/*
 * Steps the download code by one, going from 8191 straight to 8448.
 */
#include "writers/pclxl/fonts/GXLCharCodeMapper.h"

void GXLCharCodeMapper::NewCode() {
  const auto next = static_cast<uint16_t>(NextCode() + 1);
  SetNextCode(next == kReservedFirst ? kReservedEnd : next);
}
