/*
 * Asks a printer's driver module for its capabilities and turns the raw buffers into readable
 * report values. Run walks the capability table and hands each chosen row to Asker::Show, whose
 * Shape decides how the answer is decoded. Nearly every question goes through Ask twice: with no
 * buffer to learn the count, then with a buffer sized from that count. Papers and Bins merge
 * several indices into one list, and an index outside the table gets its raw answer.
 */
#include "CapsCommand.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "platform/text/TextConversion.h"

namespace {

// The answer -1 as a DWORD, by which the entry point reports failure; cast to int32_t it shows as
// -1.
constexpr DWORD kNone = 0xFFFFFFFF;
constexpr WORD kHelpInfo = 23115;

// How an index's output is read.
enum class Shape { kNumber, kHex, kPapers, kPaperNames, kPaperSizes, kBins, kBinNames, kResolutions, kExtent,
                   kNUp, kPersonality, kFileDependencies, kHelpInfo };

// One row of the table. A shape that needs a buffer must have its entry size in EntrySize and a
// case in the second switch of Show.
struct Capability {
  WORD index;
  std::string_view name;
  Shape shape;
};

constexpr Capability kCapabilities[] = {
    {DC_FIELDS, "DC_FIELDS", Shape::kHex},
    {DC_PAPERS, "DC_PAPERS", Shape::kPapers},
    {DC_PAPERSIZE, "DC_PAPERSIZE", Shape::kPaperSizes},
    {DC_MINEXTENT, "DC_MINEXTENT", Shape::kExtent},
    {DC_MAXEXTENT, "DC_MAXEXTENT", Shape::kExtent},
    {DC_BINS, "DC_BINS", Shape::kBins},
    {DC_DUPLEX, "DC_DUPLEX", Shape::kNumber},
    {DC_SIZE, "DC_SIZE", Shape::kNumber},
    {DC_EXTRA, "DC_EXTRA", Shape::kNumber},
    {DC_VERSION, "DC_VERSION", Shape::kHex},
    {DC_DRIVER, "DC_DRIVER", Shape::kHex},
    {DC_BINNAMES, "DC_BINNAMES", Shape::kBinNames},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", Shape::kResolutions},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", Shape::kFileDependencies},
    {DC_TRUETYPE, "DC_TRUETYPE", Shape::kNumber},
    {DC_PAPERNAMES, "DC_PAPERNAMES", Shape::kPaperNames},
    {DC_ORIENTATION, "DC_ORIENTATION", Shape::kNumber},
    {DC_COPIES, "DC_COPIES", Shape::kNumber},
    {DC_COLLATE, "DC_COLLATE", Shape::kNumber},
    {DC_PERSONALITY, "DC_PERSONALITY", Shape::kPersonality},
    {DC_PRINTRATE, "DC_PRINTRATE", Shape::kNumber},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", Shape::kNumber},
    {DC_PRINTERMEM, "DC_PRINTERMEM", Shape::kNumber},
    {DC_MEDIAREADY, "DC_MEDIAREADY", Shape::kPaperNames},
    {DC_STAPLE, "DC_STAPLE", Shape::kNumber},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", Shape::kNumber},
    {DC_COLORDEVICE, "DC_COLORDEVICE", Shape::kNumber},
    {DC_NUP, "DC_NUP", Shape::kNUp},
    {kHelpInfo, "help record (23115)", Shape::kHelpInfo},
};

// The bytes each entry of an output takes.
size_t EntrySize(Shape shape) {
  switch (shape) {
    case Shape::kPapers:
    case Shape::kBins:
      return 2;
    case Shape::kPaperNames:
      // 64 UTF-16 units of two bytes; a bin name below has 24 units, hence 48.
      return 128;
    case Shape::kBinNames:
      return 48;
    case Shape::kPaperSizes:
    case Shape::kResolutions:
      // Two 32-bit numbers, read at offsets 0 and 4 of the entry.
      return 8;
    case Shape::kNUp:
      return 4;
    case Shape::kPersonality:
      return 64;
    case Shape::kFileDependencies:
      return 2;
    case Shape::kHelpInfo:
      return 1;
    default:
      // Numbers, hex values and extents lie in the answer itself, so Show returns them before it
      // makes a buffer.
      return 0;
  }
}

// Little-endian, with no bounds check: the caller must make sure that at + 1 lies inside the
// buffer.
uint32_t U16(const std::vector<BYTE>& bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

uint32_t U32(const std::vector<BYTE>& bytes, size_t at) { return U16(bytes, at) | (U16(bytes, at + 2) << 16); }

std::string Wide(const std::vector<BYTE>& bytes, size_t at, size_t characters) {
  std::u16string text;
  // A name that fills its whole field has no terminating zero, so the count of characters ends the
  // loop too.
  for (size_t i = 0; i < characters && U16(bytes, at + 2 * i) != 0; ++i) {
    text += static_cast<char16_t>(U16(bytes, at + 2 * i));
  }
  return plat::ToUtf8(text);
}

// A narrow text of the ANSI code page, as UTF-8.
std::string Narrow(const std::vector<BYTE>& bytes, size_t at, size_t limit) {
  std::string text;
  for (size_t i = at; i < at + limit && i < bytes.size() && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
  return plat::AnsiToUtf8(text);
}

// Tenths of a millimetre as millimetres.
std::string Millimetres(uint32_t tenths) {
  // 2159 becomes "215.9". Integer arithmetic keeps the one decimal exact.
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u", tenths / 10, tenths % 10);
  return text;
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// Keeps the connection and the loaded module alive for as long as questions are asked. The members
// are initialised in the order of their declaration, which must stay: the module's path comes from
// the connection, and the function pointer from the module.
class Asker {
 public:
  explicit Asker(const std::string& printer)
      : connection_(plat::FromUtf8(printer)),
        module_(connection_.DescribeDriver().configFile),
        capabilities_(module_.Export<entry::DrvDeviceCapabilities>("DrvDeviceCapabilities")),
        name_(connection_.Name()) {}

  // Without an output the answer is a count or the value itself; with one, the driver fills it,
  // and the caller must have made it large enough for that index.
  DWORD Ask(WORD index, void* output) {
    return capabilities_(connection_.Handle(), name_.data(), index, output, nullptr);
  }

  // Papers: number, name and size in one list, read through the three indices.
  Report::Value Papers() {
    const DWORD count = Ask(DC_PAPERS, nullptr);
    // No list can be made, so the report shows the bare 0 or -1.
    if (count == kNone || count == 0) return static_cast<int32_t>(count);
    // All three buffers are sized by the count of DC_PAPERS, which relies on the driver giving as
    // many names and sizes as numbers.
    std::vector<BYTE> numbers(2 * count), names(128 * count), sizes(8 * count);
    (void)Ask(DC_PAPERS, numbers.data());
    (void)Ask(DC_PAPERNAMES, names.data());
    (void)Ask(DC_PAPERSIZE, sizes.data());
    Report::Value list = Report::Value::array();
    for (DWORD i = 0; i < count; ++i) {
      const std::string name = Wide(names, 128 * i, 64);
      // Number 9, name "A4" and size 2100 by 2970 give "9 A4: 210.0 x 297.0 mm".
      list.push_back(std::to_string(U16(numbers, 2 * i)) + " " + (name.empty() ? "(no name)" : name) + ": " +
                     Millimetres(U32(sizes, 8 * i)) + " x " + Millimetres(U32(sizes, 8 * i + 4)) + " mm");
    }
    return list;
  }

  // Sources: number and name in one list.
  Report::Value Bins() {
    const DWORD count = Ask(DC_BINS, nullptr);
    if (count == kNone || count == 0) return static_cast<int32_t>(count);
    std::vector<BYTE> numbers(2 * count);
    (void)Ask(DC_BINS, numbers.data());
    std::vector<BYTE> names;
    // Names are matched to numbers by position, so they are used only when both counts agree;
    // otherwise each source shows "(no name)".
    if (Ask(DC_BINNAMES, nullptr) == count) {
      names.assign(48 * count, 0);
      (void)Ask(DC_BINNAMES, names.data());
    }
    Report::Value list = Report::Value::array();
    for (DWORD i = 0; i < count; ++i) {
      const std::string name = names.empty() ? std::string("(no name)") : Wide(names, 48 * i, 24);
      list.push_back(std::to_string(U16(numbers, 2 * i)) + " " + name);
    }
    return list;
  }

  // Answers that are values in themselves return from the first switch; the rest go on to a buffer
  // and the second switch.
  Report::Value Show(const Capability& capability) {
    if (capability.shape == Shape::kPapers) return Papers();
    if (capability.shape == Shape::kBins) return Bins();
    const size_t entry = EntrySize(capability.shape);
    const DWORD count = Ask(capability.index, nullptr);
    if (count == kNone) return -1;
    switch (capability.shape) {
      case Shape::kHex:
        return Hex(count);
      case Shape::kExtent:
        // The low word is the width and the high word the length: 0x0B9A0834 holds 2100 and 2970,
        // shown as "210.0 x 297.0 mm".
        return Millimetres(count & 0xFFFF) + " x " + Millimetres(count >> 16) + " mm";
      case Shape::kNumber:
        return static_cast<int32_t>(count);
      default:
        break;
    }
    // Outputs of a fixed size: one entry however many the answer counts.
    const size_t entries = capability.shape == Shape::kPersonality || capability.shape == Shape::kFileDependencies
                               ? 1
                               : count;
    // At least one entry, even for a count of 0: an empty vector's data() may be null, which would
    // ask for the count again instead of the values.
    std::vector<BYTE> output(entry * std::max<size_t>(entries, 1), 0);
    (void)Ask(capability.index, output.data());
    Report::Value list = Report::Value::array();
    switch (capability.shape) {
      case Shape::kPaperNames:
        for (DWORD i = 0; i < count; ++i) list.push_back(Wide(output, 128 * i, 64));
        // An empty list of names is shown as the number 0, unlike the other lists, which stay
        // empty arrays.
        return count == 0 ? Report::Value(0) : list;
      case Shape::kBinNames:
        for (DWORD i = 0; i < count; ++i) list.push_back(Wide(output, 48 * i, 24));
        return list;
      case Shape::kPaperSizes:
        for (DWORD i = 0; i < count; ++i) {
          list.push_back(Millimetres(U32(output, 8 * i)) + " x " + Millimetres(U32(output, 8 * i + 4)) + " mm");
        }
        return list;
      case Shape::kResolutions:
        for (DWORD i = 0; i < count; ++i) {
          list.push_back(std::to_string(U32(output, 8 * i)) + " x " + std::to_string(U32(output, 8 * i + 4)) + " dpi");
        }
        return list;
      case Shape::kNUp:
        for (DWORD i = 0; i < count; ++i) list.push_back(U32(output, 4 * i));
        return list;
      case Shape::kPersonality:
        return Wide(output, 0, 32);
      case Shape::kFileDependencies:
        return static_cast<int32_t>(count);
      case Shape::kHelpInfo:
        // A 2-byte tag, then three narrow texts in fields of 512 bytes: 2 + 512 = 514 and 514 +
        // 512 = 1026. This shape's count is in bytes, and Narrow stops at the buffer's end when
        // the record is shorter.
        return {{"tag", U16(output, 0)},
                {"module", Narrow(output, 2, 512)},
                {"help file", Narrow(output, 514, 512)},
                {"context", Narrow(output, 1026, 512)}};
      default:
        return static_cast<int32_t>(count);
    }
  }

 private:
  PrinterConnection connection_;
  DriverModule module_;
  entry::DrvDeviceCapabilities capabilities_;
  std::u16string name_;
};

}  // namespace

Report::Value CapsCommand::Run(const std::string& printer, std::optional<int> index) {
  Asker asker(printer);
  Report::Value result = Report::Value::object();
  result["printer"] = printer;
  for (const Capability& capability : kCapabilities) {
    if (index && *index != capability.index) continue;
    result[std::string(capability.name)] = asker.Show(capability);
  }
  // The result already holds "printer", so a size of 1 means that no row of the table matched the
  // index.
  if (index && result.size() == 1) {
    // The cast to WORD below would wrap a larger number: 65538 would silently ask index 2.
    if (*index < 0 || *index > 0xFFFF) {
      throw HostFailure("asking a capability", std::to_string(*index), "not a 16-bit index");
    }
    result["index " + std::to_string(*index)] = static_cast<int32_t>(asker.Ask(static_cast<WORD>(*index), nullptr));
  }
  return result;
}
