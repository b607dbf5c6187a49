#pragma once

#include "writers/fonts/text/GCharCodeMapper.h"

// The PCL XL writer's download codes: one after the other from 256, passing over 8192 to
// 8447, which the base hands through unchanged as codes of their own.
class GXLCharCodeMapper final : public GCharCodeMapper {
 public:
  static constexpr uint16_t kReservedFirst = 8192;
  static constexpr uint16_t kReservedEnd = 8448;

 protected:
  void NewCode() override;
};
