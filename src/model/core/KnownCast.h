#pragma once

#include <array>
#include <cstddef>
#include <typeinfo>

// A dynamic_cast to Target that asks the language once per dynamic type a thread meets:
// a cast through a deep hierarchy compares type names for a thousand instructions, and
// loops that restore or replay many objects of a few kinds would pay that per object.
// The answer for a type (whether it derives from Target, and where its Target part lies)
// is the same for every object of that type. Beyond the few types kept the cast is made
// as usual.
template <class Target>
class KnownCast {
 public:
  template <class Source>
  static Target* From(Source* object) {
    if (object == nullptr) return nullptr;
    thread_local Known known;
    const std::type_info* type = &typeid(*object);
    // Loops meet runs of one type: the type answered last is tried first.
    if (known.count != 0 && known.types[known.last] == type) return Answer(object, known, known.last);
    for (size_t i = 0; i < known.count; ++i) {
      if (known.types[i] != type) continue;
      known.last = i;
      return Answer(object, known, i);
    }
    Target* target = dynamic_cast<Target*>(object);
    if (known.count < kKeptTypes) {
      known.types[known.count] = type;
      known.derives[known.count] = target != nullptr;
      known.offsets[known.count] = target != nullptr ? BytesBetween(object, target) : 0;
      ++known.count;
    }
    return target;
  }

 private:
  static constexpr size_t kKeptTypes = 16;

  struct Known {
    std::array<const std::type_info*, kKeptTypes> types{};
    std::array<std::ptrdiff_t, kKeptTypes> offsets{};
    std::array<bool, kKeptTypes> derives{};
    size_t count = 0;
    size_t last = 0;
  };

  template <class Source>
  static Target* Answer(Source* object, const Known& known, size_t i) {
    return known.derives[i] ? Adjusted(object, known.offsets[i]) : nullptr;
  }

  template <class Source>
  static std::ptrdiff_t BytesBetween(Source* object, Target* target) {
    return reinterpret_cast<const volatile char*>(target) - reinterpret_cast<const volatile char*>(object);
  }

  template <class Source>
  static Target* Adjusted(Source* object, std::ptrdiff_t offset) {
    return reinterpret_cast<Target*>(const_cast<char*>(reinterpret_cast<const volatile char*>(object)) + offset);
  }
};
