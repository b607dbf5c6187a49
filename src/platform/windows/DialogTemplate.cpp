#include "platform/windows/DialogTemplate.h"

namespace plat {

namespace {

constexpr WORD kExtendedSignature = 0xFFFF;
constexpr size_t kClassicHeaderSize = 18;
constexpr size_t kExtendedHeaderSize = 26;
// The smallest item: its fixed part (18 or 24 bytes) and three one-word fields,
// 4-byte aligned.
constexpr size_t kClassicItemMinimum = 24;
constexpr size_t kExtendedItemMinimum = 32;

// Reads little-endian fields in order; any read past the end marks the reader failed
// and yields zeros, so callers check once at the end.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  size_t Offset() const { return offset_; }
  size_t Remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }

  uint8_t Byte() {
    if (!Has(1)) return 0;
    return bytes_[offset_++];
  }
  WORD Word() {
    if (!Has(2)) return 0;
    const WORD value = static_cast<WORD>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
    offset_ += 2;
    return value;
  }
  DWORD Dword() {
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  int16_t Short() { return static_cast<int16_t>(Word()); }

  std::u16string String() {
    std::u16string text;
    for (;;) {
      if (!Has(2)) return {};
      const WORD c = Word();
      if (c == 0) return text;
      text.push_back(static_cast<char16_t>(c));
    }
  }

  DialogTemplate::NameOrOrdinal NameOrOrdinal() {
    DialogTemplate::NameOrOrdinal result;
    if (!Has(2)) return result;
    const WORD first = static_cast<WORD>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
    if (first == 0) {
      offset_ += 2;
    } else if (first == 0xFFFF) {
      offset_ += 2;
      result.ordinal = Word();
    } else {
      result.name = String();
    }
    return result;
  }

  std::vector<uint8_t> Bytes(size_t count) {
    if (!Has(count)) return {};
    std::vector<uint8_t> data(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + count));
    offset_ += count;
    return data;
  }

  void AlignToDword() {
    const size_t aligned = (offset_ + 3) & ~size_t{3};
    // The last item may end without padding.
    offset_ = aligned <= bytes_.size() ? aligned : bytes_.size();
  }

 private:
  bool Has(size_t count) {
    if (ok_ && bytes_.size() - offset_ >= count) return true;
    ok_ = false;
    return false;
  }

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

bool IsExtended(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF &&
         bytes[3] == 0xFF;
}

void ReadHeader(Reader& in, DialogTemplate& dialog, WORD& count) {
  if (dialog.extended) {
    in.Word();  // version
    in.Word();  // signature
    dialog.helpId = in.Dword();
    dialog.exStyle = in.Dword();
    dialog.style = in.Dword();
  } else {
    dialog.style = in.Dword();
    dialog.exStyle = in.Dword();
  }
  count = in.Word();
  dialog.x = in.Short();
  dialog.y = in.Short();
  dialog.cx = in.Short();
  dialog.cy = in.Short();
  dialog.menu = in.NameOrOrdinal();
  dialog.windowClass = in.NameOrOrdinal();
  dialog.title = in.String();
  dialog.hasFont = (dialog.style & DS_SETFONT) != 0;
  if (!dialog.hasFont) return;
  dialog.pointSize = in.Word();
  if (dialog.extended) {
    dialog.weight = in.Word();
    dialog.italic = in.Byte();
    dialog.charset = in.Byte();
  }
  dialog.typeface = in.String();
}

DialogTemplate::Item ReadItem(Reader& in, bool extended) {
  DialogTemplate::Item item;
  if (extended) {
    item.helpId = in.Dword();
    item.exStyle = in.Dword();
    item.style = in.Dword();
  } else {
    item.style = in.Dword();
    item.exStyle = in.Dword();
  }
  item.x = in.Short();
  item.y = in.Short();
  item.cx = in.Short();
  item.cy = in.Short();
  item.id = extended ? in.Dword() : in.Word();
  item.windowClass = in.NameOrOrdinal();
  item.title = in.NameOrOrdinal();
  item.creationData = in.Bytes(in.Word());
  return item;
}

}  // namespace

std::optional<DialogTemplate> DialogTemplate::Parse(std::span<const uint8_t> bytes) {
  DialogTemplate dialog;
  dialog.extended = IsExtended(bytes);
  if (bytes.size() < (dialog.extended ? kExtendedHeaderSize : kClassicHeaderSize)) return {};
  Reader in(bytes);
  WORD count = 0;
  ReadHeader(in, dialog, count);
  if (!in.Ok()) return {};
  const size_t minimum = dialog.extended ? kExtendedItemMinimum : kClassicItemMinimum;
  // Every item takes at least `minimum` bytes with its padding (the last may lack the
  // padding), so no count the bytes cannot hold is ever reserved.
  if (count != 0 && (in.Remaining() + minimum) / minimum < count) return {};
  dialog.items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    in.AlignToDword();
    dialog.items.push_back(ReadItem(in, dialog.extended));
    if (!in.Ok()) return {};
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
