#pragma once

#include <span>

#include "platform/spooler/SpoolerContents.h"

namespace plat {

// The forms every spooler has, in paper-number order: form i is device-mode paper size
// i + 1. Their imageable area is the whole sheet; they cannot be changed or deleted.
class BuiltinForms {
 public:
  static std::span<const SpoolerForm> All();
};

}  // namespace plat
