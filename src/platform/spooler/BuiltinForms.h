#pragma once

#include <span>
#include <string_view>

#include "platform/spooler/SpoolerContents.h"

namespace plat {

// The forms every spooler has, in paper-number order: form i is device-mode paper size
// i + 1. Their imageable area is the whole sheet; they cannot be changed or deleted.
class BuiltinForms {
 public:
  static std::span<const SpoolerForm> All();
  // True when a built-in form has that name (compared without regard to case).
  static bool Contains(std::u16string_view name);
  // The size and imageable area of a form that is not built in: a positive size and an
  // area of some extent lying within it.
  static bool IsValidGeometry(const SIZEL& size, const RECTL& area);
};

}  // namespace plat
