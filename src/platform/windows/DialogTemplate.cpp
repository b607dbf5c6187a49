#include "platform/windows/DialogTemplate.h"

#include "platform/bytes/ByteReader.h"

namespace plat {

namespace {

constexpr size_t kClassicHeaderSize = 18;
constexpr size_t kExtendedHeaderSize = 26;
// The smallest item: its fixed part (18 or 24 bytes) and three one-word fields,
// 4-byte aligned.
constexpr size_t kClassicItemMinimum = 24;
constexpr size_t kExtendedItemMinimum = 32;

// A string ends at a NUL; one without is read as empty and fails the reader.
std::u16string ReadString(ByteReader& in) { return in.ReadTerminatedUtf16().value_or(u""); }

int16_t ReadShort(ByteReader& in) { return static_cast<int16_t>(in.ReadU16()); }

// Nothing (one zero word), an ordinal (0xFFFF and the number) or a name up to a NUL.
DialogTemplate::NameOrOrdinal ReadNameOrOrdinal(ByteReader& in) {
  DialogTemplate::NameOrOrdinal result;
  const char16_t first = static_cast<char16_t>(in.ReadU16());
  if (in.Failed() || first == 0) return result;
  if (first == 0xFFFF) {
    result.ordinal = in.ReadU16();
  } else {
    result.name = first + ReadString(in);
  }
  return result;
}

std::vector<uint8_t> ReadData(ByteReader& in, size_t count) {
  const std::span<const uint8_t> data = in.ReadBytes(count);
  return std::vector<uint8_t>(data.begin(), data.end());
}

bool IsExtended(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF &&
         bytes[3] == 0xFF;
}

void ReadHeader(ByteReader& in, DialogTemplate& dialog, WORD& count) {
  if (dialog.extended) {
    in.Skip(4);  // version and signature
    dialog.helpId = in.ReadU32();
    dialog.exStyle = in.ReadU32();
    dialog.style = in.ReadU32();
  } else {
    dialog.style = in.ReadU32();
    dialog.exStyle = in.ReadU32();
  }
  count = in.ReadU16();
  dialog.x = ReadShort(in);
  dialog.y = ReadShort(in);
  dialog.cx = ReadShort(in);
  dialog.cy = ReadShort(in);
  dialog.menu = ReadNameOrOrdinal(in);
  dialog.windowClass = ReadNameOrOrdinal(in);
  dialog.title = ReadString(in);
  dialog.hasFont = (dialog.style & DS_SETFONT) != 0;
  if (!dialog.hasFont) return;
  dialog.pointSize = in.ReadU16();
  if (dialog.extended) {
    dialog.weight = in.ReadU16();
    dialog.italic = in.ReadU8();
    dialog.charset = in.ReadU8();
  }
  dialog.typeface = ReadString(in);
}

DialogTemplate::Item ReadItem(ByteReader& in, bool extended) {
  DialogTemplate::Item item;
  if (extended) {
    item.helpId = in.ReadU32();
    item.exStyle = in.ReadU32();
    item.style = in.ReadU32();
  } else {
    item.style = in.ReadU32();
    item.exStyle = in.ReadU32();
  }
  item.x = ReadShort(in);
  item.y = ReadShort(in);
  item.cx = ReadShort(in);
  item.cy = ReadShort(in);
  item.id = extended ? in.ReadU32() : in.ReadU16();
  item.windowClass = ReadNameOrOrdinal(in);
  item.title = ReadNameOrOrdinal(in);
  item.creationData = ReadData(in, in.ReadU16());
  return item;
}

}  // namespace

std::optional<DialogTemplate> DialogTemplate::Parse(std::span<const uint8_t> bytes) {
  DialogTemplate dialog;
  dialog.extended = IsExtended(bytes);
  if (bytes.size() < (dialog.extended ? kExtendedHeaderSize : kClassicHeaderSize)) return {};
  ByteReader in(bytes);
  WORD count = 0;
  ReadHeader(in, dialog, count);
  if (in.Failed()) return {};
  const size_t minimum = dialog.extended ? kExtendedItemMinimum : kClassicItemMinimum;
  // Every item takes at least `minimum` bytes with its padding (the last may lack the
  // padding), so no count the bytes cannot hold is ever reserved.
  if (count != 0 && (in.Remaining() + minimum) / minimum < count) return {};
  dialog.items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    in.AlignTo(4);
    dialog.items.push_back(ReadItem(in, dialog.extended));
    if (in.Failed()) return {};
  }
  return dialog;
}

std::u16string DialogTemplate::ClassOfOrdinal(WORD ordinal) {
  static const char16_t* const kClasses[] = {u"Button",    u"Edit",     u"Static",
                                             u"ListBox",   u"ScrollBar", u"ComboBox"};
  if (ordinal < 0x80 || ordinal > 0x85) return {};
  return kClasses[ordinal - 0x80];
}

}  // namespace plat
