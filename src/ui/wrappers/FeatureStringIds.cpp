/*
 * Translates feature values into string ids through constant tables, each searched from the front.
 * Numeric codes share one lookup helper, while paper types are keyed by name and can be translated
 * in both directions. Paper sources have no table here: their ids come from the mapping list of
 * the context passed in.
 */
#include "ui/wrappers/FeatureStringIds.h"

#include <algorithm>
#include <iterator>

#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "ui/context/GUIContext.h"

namespace ui {

namespace {

struct CodeString {
  int16_t code;
  uint16_t stringId;
};

// The array reference lets the compiler supply the row count, so a table can grow without a
// separate length. A code without a row gives kNoStringId.
template <size_t N>
uint16_t Lookup(const CodeString (&table)[N], int16_t code) {
  const auto* found = std::find_if(std::begin(table), std::end(table), [&](const CodeString& row) { return row.code == code; });
  return found != std::end(table) ? found->stringId : kNoStringId;
}

// The ids are not consecutive: code 3 gives 12123 but code 4 gives 12130, so an id cannot be
// computed from its code.
constexpr CodeString kResolutions[] = {{0, 12120}, {1, 12121}, {2, 12122}, {3, 12123},
                                       {4, 12130}, {5, 12131}, {6, 12132}};
// The ids jump after code 8 and run out of order at the end: 12 gives 13626 and 13 gives 13623.
constexpr CodeString kBookletChoices[] = {{0, 11032}, {1, 11033}, {2, 11034},  {3, 11035},  {4, 11036},
                                          {5, 11037}, {6, 11038}, {7, 11039},  {8, 11040},  {9, 13524},
                                          {10, 13525}, {11, 13625}, {12, 13626}, {13, 13623}, {14, 13624}};
constexpr CodeString kPageOrders[] = {{0, 11047}, {1, 11048}, {2, 11049}, {3, 11050}};
// 1 has no destination string.
constexpr CodeString kOptionalDestinations[] = {{0, 11150}, {2, 11155}, {3, 11159}, {4, 11158}, {5, 11157}};

struct NameString {
  const char* name;
  uint16_t stringId;
};
constexpr NameString kMediaTypes[] = {
    {"", 11101},          {"Plain", 11102}, {"Preprinted", 11103}, {"Letterhead", 11104},
    {"Transparency", 11105}, {"Prepunched", 11106}, {"Labels", 11107}, {"Bond", 11108},
    {"Recycled", 11109},  {"Color", 11110}, {"Card Stock", 11111}, {"Rough", 11112},
    {"Heavy", 11119},     {"Envelope", 11120}, {"Gloss", 11121}, {"28lb Type1", 11122},
    {"28lb Type2", 11123}};
// This id has no row in kMediaTypes, so an unlisted name does not survive a round trip: it becomes
// 11144, which MediaTypeKey does not find.
constexpr uint16_t kUnknownMediaType = 11144;

}  // namespace

uint16_t MediaTypeStringId(const OLCString& name) {
  const auto* found = std::find_if(std::begin(kMediaTypes), std::end(kMediaTypes),
                                   [&](const NameString& row) { return name == OLCString(row.name); });
  return found != std::end(kMediaTypes) ? found->stringId : kUnknownMediaType;
}

OLCString MediaTypeKey(uint16_t stringId) {
  const auto* found = std::find_if(std::begin(kMediaTypes), std::end(kMediaTypes),
                                   [&](const NameString& row) { return row.stringId == stringId; });
  return OLCString(found != std::end(kMediaTypes) ? found->name : "");
}

uint16_t ResolutionStringId(int16_t code) { return Lookup(kResolutions, code); }
uint16_t BookletChoiceStringId(int16_t code) { return Lookup(kBookletChoices, code); }
uint16_t PageOrderStringId(int16_t code) { return Lookup(kPageOrders, code); }
uint16_t OptionalDestinationStringId(int16_t code) { return Lookup(kOptionalDestinations, code); }

uint16_t SourceResourceId(int16_t pdlId, const GUIContext& context) {
  GResourceMappingList* sources = context.SourceMappings();
  // A context without a mapping list and a list without this id both end in kNoStringId.
  const GResourceMapping* mapping = sources != nullptr ? sources->FindByPdlId(pdlId) : nullptr;
  return mapping != nullptr ? static_cast<uint16_t>(mapping->ResourceId()) : kNoStringId;
}

}  // namespace ui
