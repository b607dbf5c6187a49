/*
 * Reads printer forms from the spooler and compares their sizes with media sizes in micrometres,
 * within a tolerance. Enumerate and ByName fill one byte buffer through ReadTwice, and At, NameOf
 * and LastIndexOf read the records in place from it.
 */
#include "winnt40/GFormList.h"

#include <cstdlib>
#include <utility>

#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/MediaUnit.h"
#include "platform/spooler/FormCalls.h"
#include "platform/system/LastError.h"
#include "platform/system/SystemInfo.h"

namespace {

constexpr int32_t kMicrometresPerInch = 25400;

bool IsSideways(int32_t rotation) { return rotation == 90 || rotation == 270; }

// The difference is taken in 64 bits, so two 32-bit sizes far apart cannot overflow it.
bool IsWithinTolerance(int64_t a, int64_t b) { return std::llabs(a - b) <= GFormList::kSizeTolerance; }

// Runs a two-call spooler read: a size query, the read, and one more read when the forms
// grew in between. Empty bytes when the spooler cannot answer.
template <class Read>
std::vector<BYTE> ReadTwice(Read read) {
  // Stays 0 when the size query fails outright, which skips the loop and gives empty bytes.
  DWORD needed = 0;
  (void)read(nullptr, 0, &needed);
  std::vector<BYTE> bytes;
  for (int attempt = 0; attempt < 2 && needed != 0; ++attempt) {
    bytes.assign(needed, 0);
    if (read(bytes.data(), needed, &needed)) return bytes;
    // Only a buffer that was too small is worth another try; needed then holds the new size.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return {};
}

}  // namespace

GFormList::Micrometres GFormList::SizeOf(const GMedia& media) {
  // Dots become micrometres with rounding: 4960 dots at 600 per inch give 209973.
  Micrometres size{MulDiv(media.Size().x, kMicrometresPerInch, media.XResolution()),
                   MulDiv(media.Size().y, kMicrometresPerInch, media.YResolution())};
  // Swapped after the conversion, because each axis has its own resolution.
  if (IsSideways(media.Rotation())) std::swap(size.x, size.y);
  return size;
}

bool GFormList::Matches(const FORM_INFO_1W& form, const GMedia& media) {
  const Micrometres size = SizeOf(media);
  return IsWithinTolerance(form.Size.cx, size.x) && IsWithinTolerance(form.Size.cy, size.y);
}

bool GFormList::Matches(const FORM_INFO_1W& form, const GCustomMediaSize& size) {
  const MediaSizePair micrometres = size.SizeIn(kMicrometre);
  return IsWithinTolerance(form.Size.cx, micrometres.width) && IsWithinTolerance(form.Size.cy, micrometres.height);
}

GFormList GFormList::Enumerate(HANDLE printer) {
  DWORD count = 0;
  std::vector<BYTE> bytes = ReadTwice([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumFormsW(printer, 1, buffer, size, needed, &count);
  });
  // The callback may have set a count before a read failed; zeroing it keeps At from reaching into
  // an empty buffer.
  if (bytes.empty()) count = 0;
  // Moved, not copied, as the records' name pointers point into this buffer.
  return GFormList(std::move(bytes), count);
}

GFormList GFormList::ByName(HANDLE printer, const OLWString& name) {
  std::vector<BYTE> bytes = ReadTwice([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetFormW(printer, const_cast<LPWSTR>(name.Data()), 1, buffer, size, needed);
  });
  const uint32_t count = bytes.empty() ? 0 : 1;
  return GFormList(std::move(bytes), count);
}

const FORM_INFO_1W& GFormList::At(uint32_t index) const {
  if (index >= count_) std::abort();
  return reinterpret_cast<const FORM_INFO_1W*>(bytes_.data())[index];
}

OLWString GFormList::NameOf(uint32_t index) const {
  const FORM_INFO_1W& form = At(index);
  return form.pName == nullptr ? OLWString() : OLWString(form.pName);
}

int32_t GFormList::LastIndexOf(const OLWString& name) const {
  // Searches from the end, so among equal names the last wins: A, B, A gives 2 for A. Counting
  // from count_ down to 1 keeps the unsigned index from wrapping on an empty list.
  for (uint32_t i = count_; i > 0; --i) {
    if (NameOf(i - 1).CompareWithString(name) == 0) return static_cast<int32_t>(i - 1);
  }
  return -1;
}
