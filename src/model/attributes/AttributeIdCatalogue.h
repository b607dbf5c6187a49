#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Lookups over the attribute ids of model/attributes/AttributeIds.h: the name of an id, the id of a name,
// and the containments that the model's trees are built with. An unknown id or name answers
// std::nullopt; names are matched exactly (case and all).
class AttributeIdCatalogue {
 public:
  struct Entry {
    int32_t id;
    std::string_view name;
  };

  // Items of the holder's kind hold items of the held kind somewhere below them (directly or
  // through an attribute set, a device or a list between).
  struct Containment {
    int32_t holder;
    int32_t held;
  };

  // Every id with its name, in increasing numeric order.
  static std::span<const Entry> Entries();
  static std::optional<std::string_view> NameOf(int32_t id);
  static std::optional<int32_t> IdOf(std::string_view name);

  // The containments of the model's trees.
  static std::span<const Containment> Containments();
  // The ids that items of the holder's kind hold, in table order; empty for an id that holds
  // nothing the trees name.
  static std::vector<int32_t> HeldIds(int32_t holder);
};
