/*
 * Answers a question about one numbered value, either from a sheet's settings or, for a print
 * query, from the current command's state or the default settings. Dispatch packs its inputs into
 * a Query, handles three ids in code of their own and finds the rest in kValueRows, where FromRow
 * picks the tree for the command at hand and calls the row's reader. Readers translate stored
 * values into answer codes and report a missing one as an empty optional. QueryAnswer alone writes
 * the result, so the caller's variable stays untouched when no value is found.
 */
#include "settings/extensions/GExtensionValueGetter.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "model/core/TreeLookup.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommand.h"
#include "pipeline/GPeripheral.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionContext.h"
#include "writers/WriterClassIds.h"

namespace {

// KindOf compares these with ClassId() for equality, so a command class with an id of its own
// counts as kOtherCommand even if it derives from one of them.
constexpr uint16_t kDocumentStartClass = 705;
constexpr uint16_t kPageStartClass = 709;
constexpr uint16_t kPageEndClass = 710;

// Where a print query reads a value: the current command's state or the default settings.
enum class Source : uint8_t { kCommand, kDefaults };
// The command classes a print query tells apart; any other class is kOtherCommand.
enum CommandKind : uint8_t { kDocumentStart, kPageStart, kPageEnd, kOtherCommand };

using Pair = std::pair<int32_t, int32_t>;

// The first matching pair wins. Without a match the fallback is returned, or the value itself when
// no fallback is given: in kOrientationCodes 90 gives 72, while 45 comes back as 45.
template <size_t N>
int32_t Lookup(const std::array<Pair, N>& table, int32_t value, std::optional<int32_t> otherwise = std::nullopt) {
  for (const Pair& pair : table) {
    if (pair.first == value) return pair.second;
  }
  return otherwise.value_or(value);
}

// The array size has to match the number of pairs. A larger size would add {0, 0} pairs, and a
// stored 0 would then give 0 instead of kOtherPaperSize.
constexpr std::array<Pair, 19> kPaperSizeCodes = {{{1, 31}, {6, 32}, {8, 40}, {13, 42}, {14, 43}, {15, 41}, {16, 44},
                                                   {17, 34}, {21, 35}, {22, 36}, {23, 33}, {27, 37}, {39, 38},
                                                   {40, 39}, {41, 47}, {42, 48}, {43, 50}, {44, 49}, {55, 46}}};
constexpr int32_t kOtherPaperSize = 59;

constexpr std::array<Pair, 10> kTrayCodes = {
    {{1, 116}, {2, 126}, {3, 117}, {4, 127}, {5, 128}, {6, 115}, {13, 118}, {18, 114}, {19, 113}, {20, 119}}};
constexpr std::array<Pair, 7> kBinCodes = {{{0, 131}, {1, 132}, {2, 133}, {3, 134}, {4, 149}, {5, 135}, {6, 136}}};
constexpr std::array<Pair, 4> kOrientationCodes = {{{0, 71}, {90, 72}, {180, 73}, {270, 74}}};
constexpr std::array<Pair, 3> kDuplexCodes = {{{0, 0}, {1, 152}, {2, 153}}};
constexpr std::array<Pair, 3> kBookletCodes = {{{0, 0}, {1, 161}, {2, 162}}};
// One page per sheet answers 0, the same as a stored 0, which has no pair and passes through
// unchanged.
constexpr std::array<Pair, 6> kPagesPerSheetCodes = {{{1, 0}, {2, 172}, {4, 173}, {6, 174}, {9, 175}, {16, 176}}};
constexpr std::array<Pair, 4> kPageOrderCodes = {{{0, 181}, {1, 182}, {2, 183}, {3, 184}}};

struct MediaTypeCode {
  std::string_view name;
  int32_t code;
};
// Names are compared exactly, including case and spaces, which is why variant spellings such as
// "28lb Type1" and "28 lb Type1" have rows of their own with the same code.
constexpr std::array<MediaTypeCode, 20> kMediaTypeCodes = {{
    {"Plain", 89},       {"Preprinted", 90},  {"Letterhead", 88},   {"Transparency", 94}, {"Prepunched", 91},
    {"Labels", 87},      {"Bond", 84},        {"Recycled", 92},     {"Color", 86},        {"Card Stock", 85},
    {"Rough", 93},       {"Vellum", 95},      {"Heavy", 96},        {"Glossy", 97},       {"Gloss", 97},
    {"28lb Type1", 98},  {"28 lb Type1", 98}, {"28lb Type2", 99},   {"28 lb Type2", 99},  {"Envelope", 100},
}};
constexpr int32_t kOtherMediaType = 83;

int32_t PaperSizeCode(int32_t size) { return Lookup(kPaperSizeCodes, size, kOtherPaperSize); }

// Trays 21 to 26 map by offset to 120 to 125, so 23 gives 122. The others go through the table,
// and a tray found in neither, such as 7, is returned unchanged.
int32_t TrayCode(int32_t tray) { return tray >= 21 && tray <= 26 ? tray + 99 : Lookup(kTrayCodes, tray); }

// Bins 16 to 27 become 137 to 148; bin 4 gets 149 from the table, outside the run of its
// neighbours.
int32_t BinCode(int32_t bin) { return bin >= 16 && bin <= 27 ? bin + 121 : Lookup(kBinCodes, bin); }

int32_t MediaTypeCodeOf(const OLCString& name) {
  // The view borrows the name's characters and takes its length explicitly, so it is valid only as
  // long as the name is.
  const std::string_view text(name.Data(), name.Length());
  for (const MediaTypeCode& entry : kMediaTypeCodes) {
    if (entry.name == text) return entry.code;
  }
  return kOtherMediaType;
}

// Widens the stored 16-bit value so that readers and mapping functions can share one 32-bit type;
// QueryAnswer narrows it again.
std::optional<int32_t> Value(MPersistentObject* tree, int32_t id) {
  if (const std::optional<int16_t> value = AttributeAccess::Value(tree, id)) return *value;
  return std::nullopt;
}

// Only a stored 1 counts as on: 2 or -1 gives 0. A missing attribute stays missing and does not
// become 0.
std::optional<int32_t> Flag(MPersistentObject* tree, int32_t id) {
  if (const std::optional<int32_t> value = Value(tree, id)) return *value == 1 ? 1 : 0;
  return std::nullopt;
}

// The map runs only on a value that exists, so a fallback code such as 59 stands for an unlisted
// value and not for an absent one.
std::optional<int32_t> Mapped(MPersistentObject* tree, int32_t id, int32_t (*map)(int32_t)) {
  if (const std::optional<int32_t> value = Value(tree, id)) return map(*value);
  return std::nullopt;
}

// Null when the tree has no page medium or the object found is of another type; the readers below
// turn that into no value.
GMedia* PageMedia(MPersistentObject* tree) { return dynamic_cast<GMedia*>(model::FindIn(tree, attr::kPageMedia)); }

std::optional<int32_t> MediaTypeOf(MPersistentObject* tree, int32_t id) {
  if (const OLCString* name = AttributeAccess::String(tree, id)) return MediaTypeCodeOf(*name);
  return std::nullopt;
}

// The composite among the tree's descendants (or the tree) that holds a child of the id.
MPersistentObject* HolderOf(MPersistentObject* tree, int32_t id) {
  if (tree == nullptr) return nullptr;
  std::unique_ptr<MCountedPtrIterator> children(tree->NewIterator());
  // Children are collected first and searched only after the whole level has been checked, so a
  // tree that holds the id directly wins over a holder deeper down, even one in an earlier child.
  std::vector<MPersistentObject*> nested;
  while (children->Advance()) {
    MPersistentObject* child = children->Current();
    if (child == nullptr) continue;
    if (child->Id() == id) return tree;
    nested.push_back(child);
  }
  for (MPersistentObject* child : nested) {
    if (MPersistentObject* holder = HolderOf(child, id)) return holder;
  }
  return nullptr;
}

// Reads one value from a tree: `commandState` says the tree is a command's state, which
// holds the page's medium in place of some settings.
using Read = std::optional<int32_t> (*)(MPersistentObject* tree, bool commandState, uint16_t valueId);

// A command's state gives the paper through its medium, the settings through an attribute; both
// pass through PaperSizeCode, so the caller gets the same codes from either.
std::optional<int32_t> ReadPaperSize(MPersistentObject* tree, bool commandState, uint16_t) {
  if (!commandState) return Mapped(tree, attr::kPaperSize, PaperSizeCode);
  if (GMedia* media = PageMedia(tree)) return PaperSizeCode(media->MediaCode());
  return std::nullopt;
}

std::optional<int32_t> ReadGeometry(MPersistentObject* tree, bool, uint16_t valueId) {
  GMedia* media = PageMedia(tree);
  if (media == nullptr) return std::nullopt;
  const GPoint far = media->FarMargins();
  // The order is fixed by the value ids: 60 to 63 are the size and printable extent, then come the
  // y margins (64, 65) before the x margins (66, 67).
  const std::array<int32_t, 8> geometry = {media->Size().x,           media->Size().y,
                                           media->PrintableExtent().x, media->PrintableExtent().y,
                                           media->PrintableOrigin().y, far.y,
                                           media->PrintableOrigin().x, far.x};
  // Ids 60 to 67 become indexes 0 to 7, so 65 reads far.y. The row in kValueRows is what keeps the
  // id in this range; widening it there needs more elements here.
  return geometry[valueId - 60];
}

std::optional<int32_t> ReadOrientation(MPersistentObject* tree, bool commandState, uint16_t) {
  if (!commandState) return Mapped(tree, attr::kOrientation, [](int32_t v) { return Lookup(kOrientationCodes, v); });
  // The medium's rotation uses the same table as the setting, so 90 answers 72 from either source.
  if (GMedia* media = PageMedia(tree)) return Lookup(kOrientationCodes, media->Rotation());
  return std::nullopt;
}

std::optional<int32_t> ReadMediaType(MPersistentObject* tree, bool commandState, uint16_t) {
  if (!commandState) return MediaTypeOf(tree, attr::kMediaType);
  if (GMedia* media = PageMedia(tree)) return MediaTypeCodeOf(media->MediaType());
  return std::nullopt;
}

std::optional<int32_t> ReadStapling(MPersistentObject* tree, bool, uint16_t) {
  // The stapling value is read from the composite that also holds a stapler choice, not from the
  // tree as a whole. Values 0 to 7 become 192 to 199, so 3 gives 195; others pass through.
  MPersistentObject* holder = HolderOf(tree, attr::kStaplerChoice);
  return Mapped(holder, attr::kStapling, [](int32_t v) { return v >= 0 && v <= 7 ? v + 192 : v; });
}

std::optional<int32_t> ReadResolution(MPersistentObject* tree, bool, uint16_t) {
  MPersistentObject* resolution = model::FindIn(tree, attr::kResolution);
  const std::optional<int32_t> x = Value(resolution, attr::kResolutionX);
  const std::optional<int32_t> y = Value(resolution, attr::kResolutionY);
  const std::optional<int32_t> bits = Value(resolution, attr::kBitsPerPixel);
  // All three parts are required, even though the 1200 case below ignores the bit depth.
  if (!x || !y || !bits) return std::nullopt;
  if (*x == 300 && *y == 300 && *bits == 1) return 201;
  if (*x == 600 && *y == 600 && *bits == 1) return 202;
  if (*x == 600 && *y == 600 && *bits == 2) return 204;
  if (*x == 1200 && *y == 1200) return 203;
  // A combination without a code answers its horizontal resolution: 600 by 600 at 4 bits gives
  // 600.
  return *x;
}

// The attribute id is a template argument so that each instance is a plain function fitting the
// Read pointer; the unnamed parameters are there to match that signature.
template <int32_t Id>
std::optional<int32_t> ReadValue(MPersistentObject* tree, bool, uint16_t) {
  return Value(tree, Id);
}
template <int32_t Id>
std::optional<int32_t> ReadFlag(MPersistentObject* tree, bool, uint16_t) {
  return Flag(tree, Id);
}
template <int32_t Id, int32_t (*Map)(int32_t)>
std::optional<int32_t> ReadMapped(MPersistentObject* tree, bool, uint16_t) {
  return Mapped(tree, Id, Map);
}
template <int32_t Id>
std::optional<int32_t> ReadMediaTypeOf(MPersistentObject* tree, bool, uint16_t) {
  return MediaTypeOf(tree, Id);
}
template <int32_t Id, int32_t (*Map)(int32_t)>
std::optional<int32_t> ReadNUp(MPersistentObject* tree, bool, uint16_t) {
  // The lookup starts at the N-up settings inside the tree, so an attribute with the same id
  // elsewhere in the tree is not what gets read.
  return Mapped(model::FindIn(tree, attr::kNUpSettings), Id, Map);
}
// A value of the physical settings.
template <int32_t Id, bool AsFlag>
std::optional<int32_t> ReadPhysical(MPersistentObject* tree, bool, uint16_t) {
  MPersistentObject* physical = model::FindIn(tree, attr::kPhysicalSettings);
  return AsFlag ? Flag(physical, Id) : Value(physical, Id);
}

// These wrappers give each table a function that takes and returns one int32_t, the form
// ReadMapped and ReadNUp need as a template argument; Lookup itself takes a table and a fallback
// as well.
int32_t Duplex(int32_t v) { return Lookup(kDuplexCodes, v); }
int32_t Booklet(int32_t v) { return Lookup(kBookletCodes, v); }
int32_t PagesPerSheet(int32_t v) { return Lookup(kPagesPerSheetCodes, v); }
int32_t PageOrder(int32_t v) { return Lookup(kPageOrderCodes, v); }

constexpr Source C = Source::kCommand;
constexpr Source D = Source::kDefaults;

// One row serves the ids from first to last, both included. The reader receives the id, so one
// that serves several, like ReadGeometry, can tell them apart.
struct ValueRow {
  uint16_t first;
  uint16_t last;
  Read read;
  // Print sources at a document start, a page start and a page end.
  std::array<Source, 3> print;
  // Read from the default settings whatever the command is.
  bool anyCommand = false;
};

// The sources are indexed by CommandKind, so their order must follow that enum. Row 110, for
// instance, reads the command state at a page start and the default settings at a document start
// or page end. No row reads the command state at a page end. The ranges do not overlap, and an id
// between them, such as 68, is unknown to Dispatch.
const ValueRow kValueRows[] = {
    {30, 30, ReadPaperSize, {C, C, D}},
    {60, 67, ReadGeometry, {C, C, D}},
    {70, 70, ReadOrientation, {C, C, D}},
    {80, 80, ReadMediaType, {C, C, D}},
    {81, 81, ReadMediaTypeOf<attr::kMediaTypeRest>, {D, D, D}},
    {82, 82, ReadMediaTypeOf<attr::kBackCoverMediaTypeSetting>, {D, D, D}},
    {110, 110, ReadMapped<attr::kInputBin, TrayCode>, {D, C, D}},
    {111, 111, ReadMapped<attr::kInputBinRest, TrayCode>, {D, D, D}},
    {112, 112, ReadMapped<attr::kBackCoverTrayChoice, TrayCode>, {D, D, D}},
    {130, 130, ReadMapped<attr::kOutputBin, BinCode>, {C, D, D}},
    {150, 150, ReadMapped<attr::kDuplex, Duplex>, {C, C, D}},
    {160, 160, ReadMapped<attr::kBookletPrintingChoice, Booklet>, {C, D, D}},
    {165, 165, ReadMapped<attr::kBookletTargetSize, PaperSizeCode>, {D, D, D}},
    {170, 170, ReadNUp<attr::kNUpChoice, PagesPerSheet>, {C, D, D}},
    {180, 180, ReadNUp<attr::kNUpPageOrderChoice, PageOrder>, {C, D, D}},
    {190, 190, ReadValue<attr::kStaplerChoice>, {C, D, D}},
    {191, 191, ReadStapling, {C, D, D}},
    {200, 200, ReadResolution, {C, C, D}},
    {220, 220, ReadFlag<attr::kFitToOtherSizeChoice>, {C, D, D}},
    {224, 224, ReadFlag<attr::kScalePageChoice>, {C, D, D}},
    {230, 230, ReadValue<attr::kScaleChoice>, {C, D, D}},
    {240, 240, ReadValue<attr::kCopies>, {C, D, D}},
    {250, 250, ReadMapped<attr::kTargetSizeChoice, PaperSizeCode>, {D, D, D}},
    {260, 260, ReadPhysical<attr::kPrinterHardDisk, true>, {D, D, D}, true},
    {261, 261, ReadPhysical<attr::kDuplexUnit, true>, {D, D, D}, true},
    {262, 262, ReadPhysical<attr::kMemory, false>, {D, D, D}, true},
    {263, 263, ReadPhysical<attr::kDriverWorkSpace, false>, {D, D, D}, true},
    {264, 264, ReadPhysical<attr::kCollationUnit, true>, {D, D, D}, true},
    {265, 265, ReadValue<attr::kEconoMode>, {C, D, D}},
};

// Dispatch handles these three ids before it looks at the table, so a row added for one of them
// would have no effect.
constexpr uint16_t kPersonalityId = 10;
constexpr uint16_t kEdgeToEdgeId = 210;
constexpr uint16_t kCollateId = 245;
// This is an answer, not a value id: it is delivered as a result with kExtensionOk.
constexpr int32_t kEdgeToEdgeUnsupported = 211;

CommandKind KindOf(const GCommand* command) {
  // A context without a command is treated like a command of another class.
  if (command == nullptr) return kOtherCommand;
  switch (command->ClassId()) {
    case kDocumentStartClass:
      return kDocumentStart;
    case kPageStartClass:
      return kPageStart;
    case kPageEndClass:
      return kPageEnd;
    default:
      return kOtherCommand;
  }
}

// Where one query reads: the sheet's settings, or the print sources of the context.
struct Query {
  MPersistentObject* sheet;
  // Held by reference, so a Query must not outlive the context it was built from; Dispatch keeps
  // it on its own stack.
  const GExtensionContext& context;
  CommandKind kind;

  bool IsSheet() const { return sheet != nullptr; }
  // A sheet replaces the context's settings entirely: nothing falls back to the context when the
  // sheet lacks a value.
  MPersistentObject* Defaults() const { return IsSheet() ? sheet : context.settings; }
  MPersistentObject* CommandState() const { return context.command == nullptr ? nullptr : context.command->GetState(); }
};

uint16_t QueryAnswer(std::optional<int32_t> value, int16_t* result) {
  // The result is left alone here, so a caller must check the status before using it. Below, the
  // value is narrowed to 16 bits, and only -32768 to 32767 arrive unchanged.
  if (!value) return kExtensionNoValue;
  *result = static_cast<int16_t>(*value);
  return kExtensionOk;
}

uint16_t EdgeToEdge(const Query& query, int16_t* result) {
  const std::optional<int32_t> supported =
      Value(model::FindIn(query.Defaults(), attr::kPhysicalSettings), attr::kEdgeToEdgeSupported);
  // Comes before the command check, so a printer with no support entry, or with -1 in it, answers
  // 211 for any command and for sheets too.
  if (!supported || *supported == -1) return QueryAnswer(kEdgeToEdgeUnsupported, result);
  MPersistentObject* source = query.Defaults();
  if (!query.IsSheet()) {
    if (query.kind == kOtherCommand) return kExtensionNoValue;
    // Only a document start reads the command's state; page starts and page ends keep the default
    // settings chosen above.
    if (query.kind == kDocumentStart) source = query.CommandState();
  }
  const std::optional<int32_t> value = Value(source, attr::kEdgeToEdge);
  // A -1 in the setting itself also means unsupported and gives the same 211.
  if (value && *value == -1) return QueryAnswer(kEdgeToEdgeUnsupported, result);
  return QueryAnswer(value, result);
}

// This id gets a value in every case: a missing flag in a sheet and a command of another class
// both answer 0 with kExtensionOk.
uint16_t Collate(const Query& query, int16_t* result) {
  if (query.IsSheet()) return QueryAnswer(Flag(query.sheet, attr::kCollate).value_or(0), result);
  if (query.kind == kOtherCommand) return QueryAnswer(0, result);
  // While printing, the answer comes from the number of job copies and not from the collate
  // setting: 3 copies give 1, while 1 copy or no entry gives 0.
  const std::optional<int32_t> copies = Value(query.context.settings, attr::kJobCopies);
  return QueryAnswer(copies && *copies > 1 ? 1 : 0, result);
}

uint16_t FromRow(const ValueRow& row, const Query& query, uint16_t valueId, int16_t* result) {
  if (query.IsSheet()) {
    // Geometry comes from a page medium, so for a sheet it is refused with a status of its own
    // instead of being looked up.
    if (row.read == ReadGeometry) return kExtensionNotInSheet;
    return QueryAnswer(row.read(query.sheet, false, valueId), result);
  }
  // Has to precede the next check, so that the physical settings are answered even without a
  // command or with one of another class.
  if (row.anyCommand) return QueryAnswer(row.read(query.context.settings, false, valueId), result);
  // Also guards the index below: kOtherCommand is 3, and print has only the elements 0 to 2.
  if (query.kind == kOtherCommand) return kExtensionNoValue;
  const bool fromCommand = row.print[query.kind] == Source::kCommand;
  MPersistentObject* tree = fromCommand ? query.CommandState() : query.context.settings;
  // The same flag that chose the tree tells the reader what kind it is, so that paper size,
  // orientation and media type are taken from the medium of a command's state.
  return QueryAnswer(row.read(tree, fromCommand, valueId), result);
}

}  // namespace

// Answers 0 for a null writer or one of neither family; Dispatch turns that into
// kExtensionNoValue, so 0 is not delivered as a value.
uint16_t GExtensionValueGetter::Personality(GPeripheral* writer) {
  if (writer == nullptr) return 0;
  if (writer->IsDerivedFrom(writers::kPclXlWriterClassId)) return 12;
  if (writer->IsDerivedFrom(writers::kPcl5WriterClassId)) return 11;
  return 0;
}

uint16_t GExtensionValueGetter::Dispatch(uint16_t valueId, int16_t* result, MPersistentObject* sheetSettings,
                                         const GExtensionContext* context) {
  // The context is required for sheet queries as well, because Query keeps a reference to it.
  if (context == nullptr || result == nullptr) return kExtensionNoValue;
  const Query query{sheetSettings, *context, KindOf(context->command)};
  switch (valueId) {
    case kPersonalityId: {
      // The writer comes from the context even when sheet settings are given, so a sheet query
      // without a writer gets no value for this id.
      const uint16_t personality = Personality(context->writer);
      return personality == 0 ? uint16_t{kExtensionNoValue} : QueryAnswer(personality, result);
    }
    case kEdgeToEdgeId:
      return EdgeToEdge(query, result);
    case kCollateId:
      return Collate(query, result);
    default:
      break;
  }
  for (const ValueRow& row : kValueRows) {
    if (valueId >= row.first && valueId <= row.last) return FromRow(row, query, valueId, result);
  }
  return kExtensionUnknownValueId;
}
