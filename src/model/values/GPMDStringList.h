#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLCString.h"

// An ordered list of narrow strings, compared byte for byte. Room grows by 64 strings
// whenever an append finds the list full.
class GPMDStringList {
 public:
  static constexpr uint32_t kGrowth = 64;

  GPMDStringList();
  GPMDStringList(const GPMDStringList& other) = default;
  GPMDStringList& operator=(const GPMDStringList& other) = default;
  virtual ~GPMDStringList();

  // Index of the first equal string; -1 when none.
  virtual int32_t IndexOf(const OLCString& text) const;
  virtual void Append(const OLCString& text);
  virtual int32_t Occurrences(const OLCString& text) const;
  // Removes the first equal string, the later ones moving up; false when none.
  virtual bool Remove(const OLCString& text);
  // Removes every equal string, the others keeping their order; how many went.
  virtual int32_t RemoveEvery(const OLCString& text);

  void Clear() { strings_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(strings_.size()); }
  uint32_t Capacity() const { return static_cast<uint32_t>(strings_.capacity()); }
  const OLCString& At(int32_t index) const { return strings_.at(static_cast<size_t>(index)); }
  bool operator==(const GPMDStringList& other) const { return strings_ == other.strings_; }

 private:
  std::vector<OLCString> strings_;
};
