#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The PostScript texts the writer sends unchanged: the procedure sets, the error handler,
// the font procedure sets and the encoding arrays. They are the files of
// writers/postscript/procsets, built into the program with CR LF line ends.
namespace ps {

enum class Text : int32_t {
  kGraphicsProcSet,
  kCompatibilityProcSet,
  kErrorHandler,
  kType1Support,
  kType3Type42,
  // The encoding arrays: mappings entries 0 to 5.
  kMappings0,
  kMappings1,
  kMappings2,
  kMappings3,
  kMappings4,
  kMappings5,
};

// The text's bytes; empty for a text the build did not embed.
std::span<const uint8_t> TextBytes(Text text);

struct ProcSetEntry {
  std::string_view name;
  std::string_view version;
  std::string_view revision;
  Text text;
};

// The procedure sets by index (0 graphics, 1 compatibility), null beyond them.
const ProcSetEntry* ProcSetAt(int32_t index);
// The name, version and revision under which the error handler is sent.
const ProcSetEntry& ErrorHandlerEntry();

}  // namespace ps
