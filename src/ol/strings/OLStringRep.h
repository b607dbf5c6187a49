#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "ol/memory/OLRefCounted.h"

// The heap block of one string: a 12-byte header (count word, capacity, length) followed
// at once by capacity + 1 characters, text[length] always NUL. A string points at the
// first character, so its text is usable as a C string at no cost. The characters of a
// rep with more than one holder are never written.
template <class Char>
struct OLStringRep {
  OLRefCounted refs;
  uint32_t capacity = 0;
  uint32_t length = 0;

  Char* Text() { return reinterpret_cast<Char*>(this + 1); }
  static OLStringRep* FromText(Char* text) { return reinterpret_cast<OLStringRep*>(text) - 1; }

  // A rep of exactly `capacity` characters plus the NUL, one holder, the NUL at
  // text[length]; the characters before it are the caller's to fill.
  [[nodiscard]] static OLStringRep* Allocate(uint32_t capacity, uint32_t length) {
    void* block = ::operator new(sizeof(OLStringRep) + (size_t{capacity} + 1) * sizeof(Char));
    auto* rep = new (block) OLStringRep;
    rep->capacity = capacity;
    rep->length = length;
    rep->Text()[length] = Char{0};
    return rep;
  }

  static void Free(OLStringRep* rep) {
    rep->~OLStringRep();
    ::operator delete(rep);
  }
};

static_assert(sizeof(OLStringRep<char>) == 12 && sizeof(OLStringRep<char16_t>) == 12,
              "the header is 12 bytes and the characters follow it at once");

// The shared empty rep of one string family: never freed, its one NUL never written.
// Its static counts as a holder, so every string that references it sees it as shared.
template <class Char>
struct OLEmptyStringRep {
  OLStringRep<Char> rep;
  Char nul = 0;
};

static_assert(offsetof(OLEmptyStringRep<char>, nul) == sizeof(OLStringRep<char>));
static_assert(offsetof(OLEmptyStringRep<char16_t>, nul) == sizeof(OLStringRep<char16_t>));

using OLCStringRep = OLStringRep<char>;
using OLWStringRep = OLStringRep<char16_t>;
