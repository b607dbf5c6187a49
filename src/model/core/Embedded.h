#pragma once

#include <type_traits>
#include <utility>

#include "model/core/EmbeddedPart.h"

// A model object of class T held by value as a member of another object: stored and
// restored as a T, but marked embedded, so that a stored reference naming it as anyone's
// child is refused instead of handing a member to a counted pointer. Its copies made
// through T (CreateCopy) are plain heap objects.
template <class T>
class Embedded : public T, public EmbeddedPart {
 public:
  template <class... Args>
    requires std::is_constructible_v<T, Args...>
  explicit Embedded(Args&&... args) : T(std::forward<Args>(args)...) {
    MarkEmbedded();
  }
  Embedded(const Embedded& other) : T(other), EmbeddedPart() { MarkEmbedded(); }
  Embedded& operator=(const Embedded& other) {
    T::operator=(other);
    return *this;
  }
  Embedded& operator=(const T& other) {
    T::operator=(other);
    return *this;
  }
};
