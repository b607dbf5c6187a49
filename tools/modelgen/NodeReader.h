#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Diagnostics.h"
#include "model/values/GPoint.h"

// Reads the members of one node of a description. Every read names the member it takes;
// a wrong type or a value out of its range is reported at that member and the fallback
// answered. Finish reports every member no read took (a misspelt member never passes
// silently).
class NodeReader {
 public:
  NodeReader(const nlohmann::json& node, Location location, Diagnostics& diagnostics);

  // A value as a problem's message shows it: a number or literal as written, a string as
  // written up to DescriptionLimits::kMostShownBytes, a list or an object by its kind
  // alone (a value nested ever so deep is never walked).
  static std::string Shown(const nlohmann::json& value);

  const Location& Where() const { return location_; }
  Diagnostics& Problems() const { return diagnostics_; }
  bool Has(const char* key) const { return node_.contains(key); }

  // An integer member within the range of T; absent: the fallback (reported when required).
  template <class T>
  T Integer(const char* key, T fallback, bool required = false) {
    const std::optional<int64_t> value =
        IntegerIn(key, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), required);
    return value ? static_cast<T>(*value) : fallback;
  }
  // An integer member within [minimum, maximum].
  std::optional<int64_t> IntegerIn(const char* key, int64_t minimum, int64_t maximum, bool required = false);
  std::string Text(const char* key, const std::string& fallback = "", bool required = false);
  // A pair [x, y] of 16-bit signed numbers.
  GPoint Pair(const char* key, bool required = false);
  // The member itself (null when absent), taken without checks.
  const nlohmann::json* Member(const char* key);
  // The attribute id named by the "id" member: a catalogue name; absent: 0.
  int32_t AttributeId();

  void Finish();

 private:
  const nlohmann::json* Find(const char* key, bool required);

  const nlohmann::json& node_;
  Location location_;
  Diagnostics& diagnostics_;
  std::set<std::string> taken_;
};
