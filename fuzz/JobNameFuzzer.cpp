// Arbitrary bytes as the texts of the Job Storage page and of a watermark's name.
//
// As a stored name (narrow bytes): the decoding for display never gives more than 16
// units or more than the counted length, never ends inside a surrogate pair, and what it
// gives is a strict UTF-8 reading of the start of the bytes.
// As a typed text (UTF-16 units): the PIN filter keeps digits only, at most four (four
// with padding) and changes nothing a second time; the 16-character cut is a prefix that
// never splits a pair; the plain name rule keeps printable ASCII only.
// As watermark names (lines of the text): the name made for the last line is not taken
// by any record of a pool holding the others, and starts with the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "driver/JobTextRule.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "ui/controls/jobstorage/JobNameText.h"
#include "ui/controls/watermarks/WatermarkRecords.h"

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The strict UTF-8 form of well-formed UTF-16.
std::string Utf8Of(const std::u16string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (IsHigh(text[i])) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) fuzz::Report("a decoded name holds a lone surrogate");
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsLow(text[i])) {
      fuzz::Report("a decoded name holds a lone low surrogate");
    }
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return bytes;
}

void CheckStoredName(std::string_view stored) {
  const std::u16string shown = jobstorage::DecodeStoredName(stored);
  if (shown.size() > jobstorage::kNameCharacters) fuzz::Report("a decoded name is longer than 16 units");
  if (shown.size() > jobstorage::DecodedLength(stored)) fuzz::Report("a decoded name outgrows its counted length");
  if (!stored.substr(0, jobstorage::kStoredNameBytes).starts_with(Utf8Of(shown))) {
    fuzz::Report("a decoded name is not the UTF-8 reading of the stored bytes");
  }
}

void CheckTypedText(const std::u16string& typed) {
  for (bool pad : {false, true}) {
    std::u16string pin = typed;
    (void)jobstorage::FilterPin(pin, pad);
    for (char16_t c : pin) {
      if (c < u'0' || c > u'9') fuzz::Report("a PIN keeps a character that is not a digit");
    }
    if (pin.size() > jobstorage::kPinDigits || (pad && pin.size() != jobstorage::kPinDigits)) {
      fuzz::Report("a PIN has another number of digits than allowed");
    }
    if (jobstorage::FilterPin(pin, pad)) fuzz::Report("a filtered PIN changes when filtered again");
  }
  const std::u16string cut = jobstorage::FirstCharacters(typed, jobstorage::kNameCharacters);
  if (cut.size() > jobstorage::kNameCharacters || !typed.starts_with(cut)) fuzz::Report("a cut name is no prefix");
  if (cut.size() < typed.size() && !cut.empty() && IsHigh(cut.back()) && IsLow(typed[cut.size()])) {
    fuzz::Report("a cut splits a pair");
  }
  for (char16_t c : driver::PlainJobPrefix(typed)) {
    if (!driver::IsPlainJobChar(c)) fuzz::Report("a plain name keeps a character outside printable ASCII");
  }
}

void CheckWatermarkName(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == '\n') {
      lines.emplace_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  GAttributeComposite pool(attr::kWatermarkPool);
  for (size_t i = 0; i + 1 < lines.size() && i < 64; ++i) {
    auto* record = new GAttributeComposite(attr::kWatermarkRecord);
    record->Add(new GStringAttribute(OLCString(lines[i].data(), static_cast<uint32_t>(lines[i].size())),
                                     attr::kWatermarkName));
    pool.Add(record);
  }
  const OLCString wanted(lines.back().data(), static_cast<uint32_t>(lines.back().size()));
  const OLCString name = watermark::UniqueName(wanted, &pool, OLCString(" #"));
  if (wanted.Length() == 0) {
    if (name.Length() != 0) fuzz::Report("an empty text is given a name");
    return;
  }
  if (watermark::Find(&pool, name) != nullptr) fuzz::Report("a made name is taken already");
  if (std::string_view(name.Data(), name.Length()).substr(0, wanted.Length()) !=
      std::string_view(wanted.Data(), wanted.Length())) {
    fuzz::Report("a made name does not start with its text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckStoredName(bytes);
  std::u16string typed;
  for (size_t at = 0; at + 1 < size; at += 2) typed.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
  CheckTypedText(typed);
  CheckWatermarkName(bytes);
  return 0;
}
