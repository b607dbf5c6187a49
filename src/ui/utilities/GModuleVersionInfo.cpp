#include "ui/utilities/GModuleVersionInfo.h"

#include <array>
#include <cstring>

#include "platform/modules/BinaryType.h"
#include "platform/modules/Modules.h"
#include "platform/resources/VersionInfo.h"

namespace {

constexpr DWORD kPathLimit = 260;
constexpr size_t kTranslationSize = 4;
// The root node's type field: 0 (binary) or 1 (text) in the 32-bit layout; the older
// 16-bit layout has its key there instead.
constexpr size_t kTypeFieldAt = 4;

uint16_t U16At(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A block that VerQueryValueW may read: it trusts the length in the first word, so that
// length must be present and within the bytes.
bool DeclaresItsOwnBytes(std::span<const uint8_t> block) {
  return block.size() >= 2 && U16At(block, 0) >= 2 && U16At(block, 0) <= block.size();
}

}  // namespace

GModuleVersionInfo::GModuleVersionInfo(HMODULE module) {
  std::array<char16_t, kPathLimit + 1> path{};
  const DWORD length = GetModuleFileNameW(module, path.data(), kPathLimit);
  fileName_ = OLWString(path.data(), length < kPathLimit ? length : kPathLimit);
  LoadFromFile();
}

GModuleVersionInfo::GModuleVersionInfo(std::span<const uint8_t> block) {
  TakeBlock({block.begin(), block.end()});
  if (IsLoaded()) binaryType_ = BinaryTypeOfBlock();
}

GModuleVersionInfo::~GModuleVersionInfo() = default;

void GModuleVersionInfo::LoadFromFile() {
  Drop();
  if (fileName_.IsEmpty()) return;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(fileName_.Data(), &handle);
  if (size == 0) return;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoW(fileName_.Data(), handle, size, block.data())) return;
  TakeBlock(std::move(block));
  if (!IsLoaded()) return;
  DWORD type = 0;
  if (GetBinaryTypeW(fileName_.Data(), &type)) {
    binaryType_ = type == SCS_32BIT_BINARY ? k32BitLayout : k16BitLayout;
  } else {
    binaryType_ = BinaryTypeOfBlock();
  }
}

void GModuleVersionInfo::TakeBlock(std::vector<uint8_t> block) {
  Drop();
  if (!DeclaresItsOwnBytes(block)) return;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length)) return;
  const uint32_t count = length / kTranslationSize;
  if (count == 0) return;
  const auto* first = static_cast<const uint8_t*>(value);
  block_ = std::move(block);
  // The vector's buffer does not move with it, so the value keeps pointing into it.
  translations_ = {first, count * kTranslationSize};
  translationCount_ = count;
  translation_ = U16At(translations_, 0) | (uint32_t{U16At(translations_, 2)} << 16);
}

GModuleVersionInfo::BinaryType GModuleVersionInfo::BinaryTypeOfBlock() const {
  if (block_.size() < kTypeFieldAt + 2) return k32BitLayout;
  const uint16_t type = U16At(block_, kTypeFieldAt);
  return type != 0 && type != 1 ? k16BitLayout : k32BitLayout;
}

void GModuleVersionInfo::Drop() {
  block_.clear();
  translations_ = {};
  translationCount_ = 0;
  translation_ = 0;
  binaryType_ = kUnknownLayout;
}
