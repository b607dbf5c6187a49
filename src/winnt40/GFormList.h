#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/spooler/SpoolerRecords.h"

class GCustomMediaSize;
class GMedia;

// The spooler's forms as one level-1 answer of EnumFormsW or GetFormW: the FORM_INFO_1W
// records with the names they point to, in one buffer the list owns. Form i (0-based, in
// the spooler's order) is the DEVMODE paper number i + 1. A list that could not be read
// is empty.
class GFormList {
 public:
  // How far (thousandths of a millimetre, each dimension) a form may be from a size it matches.
  static constexpr int32_t kSizeTolerance = 100;

  struct Micrometres {
    int32_t x = 0;
    int32_t y = 0;
  };
  // A medium's size in thousandths of a millimetre at its own resolutions, upright.
  static Micrometres SizeOf(const GMedia& media);
  // The form has the size within the tolerance; a custom size is compared as it is given.
  static bool Matches(const FORM_INFO_1W& form, const GMedia& media);
  static bool Matches(const FORM_INFO_1W& form, const GCustomMediaSize& size);

  GFormList() = default;
  GFormList(GFormList&&) noexcept = default;
  GFormList& operator=(GFormList&&) noexcept = default;
  GFormList(const GFormList&) = delete;
  GFormList& operator=(const GFormList&) = delete;

  // Every form the printer's spooler has.
  [[nodiscard]] static GFormList Enumerate(HANDLE printer);
  // The one form of that name; empty when there is none.
  [[nodiscard]] static GFormList ByName(HANDLE printer, const OLWString& name);

  uint32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  // The record of form i; i must be below Count().
  const FORM_INFO_1W& At(uint32_t index) const;
  OLWString NameOf(uint32_t index) const;
  bool IsBuiltin(uint32_t index) const { return At(index).Flags == FORM_BUILTIN; }
  // The index of the last form of that name (compared exactly); -1 when there is none.
  int32_t LastIndexOf(const OLWString& name) const;
  // True when a form that is not built in has the size.
  template <class Size>
  bool HasUserFormMatching(const Size& size) const {
    for (uint32_t i = 0; i < count_; ++i) {
      if (!IsBuiltin(i) && Matches(At(i), size)) return true;
    }
    return false;
  }

 private:
  GFormList(std::vector<BYTE> bytes, uint32_t count) : bytes_(std::move(bytes)), count_(count) {}

  std::vector<BYTE> bytes_;
  uint32_t count_ = 0;
};
