#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// The version information of a module file: its version block and the first of the
// block's translations, which says the language and code page of the module's
// resources. A block whose translation list cannot be read is dropped, and the object
// then counts as not loaded.
class GModuleVersionInfo {
 public:
  enum BinaryType : int { kUnknownLayout = 0, k16BitLayout = 1, k32BitLayout = 2 };

  // Reads the block of the module's file (at most 260 characters of path).
  explicit GModuleVersionInfo(HMODULE module);
  // Takes a block read elsewhere, as outside bytes: the binary type then comes from the
  // block itself.
  explicit GModuleVersionInfo(std::span<const uint8_t> block);
  GModuleVersionInfo(const GModuleVersionInfo&) = delete;
  GModuleVersionInfo& operator=(const GModuleVersionInfo&) = delete;
  ~GModuleVersionInfo();

  // The selected translation as one word: language in the low 16 bits, code page in the
  // high 16 bits. Null when no block is held.
  [[nodiscard]] const uint32_t* Translation() const { return IsLoaded() ? &translation_ : nullptr; }
  [[nodiscard]] uint16_t Language() const { return static_cast<uint16_t>(translation_); }
  [[nodiscard]] uint16_t CodePage() const { return static_cast<uint16_t>(translation_ >> 16); }
  [[nodiscard]] uint32_t TranslationCount() const { return translationCount_; }
  [[nodiscard]] BinaryType GetBinaryType() const { return binaryType_; }
  [[nodiscard]] bool IsLoaded() const { return !block_.empty(); }
  [[nodiscard]] const OLWString& FileName() const { return fileName_; }

 private:
  void LoadFromFile();
  // Keeps the block when its translation list can be read (0 translations count as
  // none) and selects the first translation.
  void TakeBlock(std::vector<uint8_t> block);
  [[nodiscard]] BinaryType BinaryTypeOfBlock() const;
  void Drop();

  std::vector<uint8_t> block_;
  OLWString fileName_;
  std::span<const uint8_t> translations_;
  uint32_t translationCount_ = 0;
  uint32_t translation_ = 0;
  BinaryType binaryType_ = kUnknownLayout;
};
