/*
 * Finds the PostScript texts built into the program and describes the procedure sets that use
 * them. A Text value picks a file stem from kStems, and TextBytes walks the psembed table for that
 * stem; the span it answers points into the embedded bytes and copies nothing.
 */
#include "writers/postscript/PSTexts.h"

#include <array>
#include <cstddef>
#include <string_view>

// Made by the build from the files of procsets/ (EmbedTexts.cmake).
namespace psembed {
struct File {
  const char* stem;
  const uint8_t* bytes;
  size_t size;
};
extern const File kFiles[];
extern const size_t kFileCount;
}  // namespace psembed

namespace ps {
namespace {

// Indexed by the Text value, so the stems must keep the order of the enum and gain an entry with
// it.
constexpr std::array<std::string_view, 11> kStems = {
    "GraphicsProcSet", "CompatibilityProcSet", "ErrorHandler", "Type1Support", "Type3Type42", "Mappings0",
    "Mappings1",       "Mappings2",            "Mappings3",    "Mappings4",    "Mappings5"};

constexpr std::array<ProcSetEntry, 2> kProcSets = {
    ProcSetEntry{"KZ_Standard_Proc", "1.0", "0", Text::kGraphicsProcSet},
    ProcSetEntry{"MS_Win35_Proc", "3", "1", Text::kCompatibilityProcSet},
};
constexpr ProcSetEntry kErrorHandler{"KZ_PS_ErrorHandler", "1.0", "0", Text::kErrorHandler};

}  // namespace

std::span<const uint8_t> TextBytes(Text text) {
  const std::string_view stem = kStems[static_cast<size_t>(text)];
  for (size_t i = 0; i < psembed::kFileCount; ++i) {
    if (stem == psembed::kFiles[i].stem) return {psembed::kFiles[i].bytes, psembed::kFiles[i].size};
  }
  return {};
}

const ProcSetEntry* ProcSetAt(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < kProcSets.size() ? &kProcSets[static_cast<size_t>(index)]
                                                                      : nullptr;
}

const ProcSetEntry& ErrorHandlerEntry() { return kErrorHandler; }

}  // namespace ps
