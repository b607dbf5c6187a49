#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "ol/errors/OLIndexError.h"
#include "ol/errors/OLRaise.h"
#include "ol/strings/OLStringPolicy.h"
#include "ol/strings/OLStringRep.h"

namespace ol {

// Per character type: case mapping, collation, the family's sizing policy and its shared
// empty rep. Defined beside the string class of each family.
template <class Char>
struct StringTraits;

template <class Derived, class String, class Char>
class BasicStringSlice;

// The copy-on-write string shared by the narrow and the wide family. `Derived` is the
// family's string class (OLCString, OLWString) and `SliceT` its slice class. The object
// is one pointer, to the first character of its rep; the rep's header lies just before.
//
// Characters are written only in a rep with one holder. Positions past the length are
// refused through the library's index errors; should an error handler return, the
// operation is abandoned and the string left as it was.
template <class Derived, class Char, class SliceT>
class BasicString {
 public:
  using Rep = OLStringRep<Char>;
  using Traits = StringTraits<Char>;

  uint32_t Length() const { return GetRep()->length; }
  uint32_t Capacity() const { return GetRep()->capacity; }
  bool IsEmpty() const { return Length() == 0; }
  const Char* Data() const { return text_; }
  // True while another string holds the same rep (the shared empty rep always is).
  bool IsShared() const { return GetRep()->refs.Refs() > 0; }

  // The character at i, checked.
  Char CharAt(uint32_t i) const {
    if (!CheckIndex(i)) return Char{0};
    return text_[i];
  }

  static uint32_t AdjustCapacity(uint64_t n) { return ClampCapacity(Traits::Policy().AdjustCapacity(n)); }

  // Shares the other string's rep.
  void Assign(const Derived& other) {
    if (other.text_ == text_) return;
    other.GetRep()->refs.IncrementRefs();
    ReleaseRep(std::exchange(text_, other.text_));
  }

  // Replaces `count` characters at `pos` (count is cut at the end of the string) by
  // `sourceCount` characters of `source` (none when source is null). The edit is made in
  // place when the rep is unshared, large enough, not left wasting more than the policy
  // allows, and the source does not lie inside this string's own characters; otherwise
  // a new rep of the policy's capacity is built.
  void ReplaceRange(uint32_t pos, uint32_t count, const Char* source, uint32_t sourceCount) {
    const uint32_t length = Length();
    if (pos > length) {
      CheckSubString(pos, count);
      return;
    }
    count = std::min(count, length - pos);
    if (source == nullptr) sourceCount = 0;
    const uint64_t newLength = uint64_t{length} - count + sourceCount;
    const uint32_t tail = length - pos - count;
    Rep* rep = GetRep();
    const bool fits = rep->refs.Refs() == 0 && rep->capacity >= newLength &&
                      (newLength >= length ||
                       rep->capacity - newLength <= Traits::Policy().MaximumWaste());
    if (fits && !PointsIntoText(source)) {
      std::memmove(text_ + pos + sourceCount, text_ + pos + count, tail * sizeof(Char));
      if (sourceCount != 0) std::memmove(text_ + pos, source, sourceCount * sizeof(Char));
      SetRepLength(static_cast<uint32_t>(newLength));
      return;
    }
    Char* fresh = NewRep(AdjustCapacity(newLength), ClampLength(newLength));
    CopyChars(fresh, text_, pos);
    CopyChars(fresh + pos, source, sourceCount);
    CopyChars(fresh + pos + sourceCount, text_ + pos + count, tail);
    ReleaseRep(std::exchange(text_, fresh));
  }

  void Append(const Char* source, uint32_t n) { ReplaceRange(Length(), 0, source, n); }
  void Append(const Char* source) { Append(source, CountOf(source)); }
  void Prepend(const Char* source) { ReplaceRange(0, 0, source, CountOf(source)); }
  // Like ReplaceRange, with pos first cut to the length.
  void ReplaceFrom(uint32_t pos, uint32_t count, const Char* source) {
    ReplaceRange(std::min(pos, Length()), count, source, CountOf(source));
  }

  // Appends n copies of ch, reallocating to exactly the new length when needed.
  void AppendChars(Char ch, uint32_t n) {
    if (n == 0) return;
    const uint32_t length = Length();
    const uint32_t newLength = ClampLength(uint64_t{length} + n);
    if (IsShared() || Capacity() < newLength) Reallocate(newLength);
    std::fill_n(text_ + length, newLength - length, ch);
    SetRepLength(newLength);
  }

  // Inserts n copies of ch at the front.
  void PrependChars(Char ch, uint32_t n) {
    if (n == 0) return;
    const uint32_t length = Length();
    const uint32_t newLength = ClampLength(uint64_t{length} + n);
    if (IsShared() || Capacity() < newLength) {
      Char* fresh = NewRep(AdjustCapacity(newLength), newLength);
      CopyChars(fresh + n, text_, length);
      ReleaseRep(std::exchange(text_, fresh));
    } else {
      std::memmove(text_ + n, text_, length * sizeof(Char));
      SetRepLength(newLength);
    }
    std::fill_n(text_, n, ch);
  }

  // Cuts the string to n characters or pads it with blanks to n.
  void SetLength(uint32_t n) {
    const uint32_t length = Length();
    if (n < length) {
      ReplaceRange(n, length - n, nullptr, 0);
    } else {
      AppendChars(Traits::kBlank, n - length);
    }
  }

  // Reallocates to exactly n when n exceeds the length and differs from the capacity.
  uint32_t SetCapacity(uint32_t n) {
    if (n > Length() && n != Capacity()) Reallocate(n);
    return Capacity();
  }

  // A new rep of exactly n characters holding as much of the text as fits.
  void Reallocate(uint32_t n) {
    const uint32_t kept = std::min(Length(), n);
    Char* fresh = NewRep(n, kept);
    CopyChars(fresh, text_, kept);
    ReleaseRep(std::exchange(text_, fresh));
  }

  // Empties the string, keeping an unshared rep of at least n characters.
  void ClearAndReserve(uint32_t n) {
    if (IsShared() || Capacity() < n) {
      ReleaseRep(std::exchange(text_, NewRep(n, 0)));
    } else {
      SetRepLength(0);
    }
  }

  // Gives the string a rep of its own (capacity = length) when it shares one.
  void MakeUnique() {
    if (!IsShared()) return;
    const uint32_t length = Length();
    Char* fresh = NewRep(length, length);
    CopyChars(fresh, text_, length);
    ReleaseRep(std::exchange(text_, fresh));
  }

  void LowerInPlace() { MapInPlace(0, Length(), &Traits::Lower); }
  void UpperInPlace() { MapInPlace(0, Length(), &Traits::Upper); }

  // A writable reference to the character at i, after making the rep unique. On a
  // refused index it refers to a scratch character, never outside the text.
  Char& MutableCharAt(uint32_t i) {
    if (!CheckIndex(i)) return Scratch();
    MakeUnique();
    return text_[i];
  }

  // i below the length passes; OL_NPOS and other indices raise index errors. Answers
  // whether the index passed.
  bool CheckIndex(uint32_t i) const {
    if (i < Length()) return true;
    RaiseIndexError(i, Length());
    return false;
  }

  // start + n within the length passes; anything else raises [SUBSTRING].
  bool CheckSubString(uint32_t start, uint32_t n) const {
    if (uint64_t{start} + n <= Length()) return true;
    Raise<OLIndexError>(OLCollMessage_SUBSTRING(), static_cast<int>(start), n, Length());
    return false;
  }

  // Search up to the first NUL of the text (the NUL itself is found for ch = 0).
  uint32_t FindFirstChar(Char ch) const {
    for (uint32_t i = 0;; ++i) {
      if (text_[i] == ch) return i;
      if (text_[i] == Char{0}) return OL_NPOS;
    }
  }
  uint32_t FindLastChar(Char ch) const {
    const uint32_t end = CountOf(text_);
    if (ch == Char{0}) return end;
    for (uint32_t i = end; i-- > 0;) {
      if (text_[i] == ch) return i;
    }
    return OL_NPOS;
  }

  // Search over the whole length, embedded NULs included.
  uint32_t FindFirstCharIn(Char ch) const {
    const Char* begin = text_;
    const Char* end = begin + Length();
    const Char* found = std::find(begin, end, ch);
    return found == end ? OL_NPOS : static_cast<uint32_t>(found - text_);
  }
  uint32_t FindLastCharIn(Char ch) const {
    for (uint32_t i = Length(); i-- > 0;) {
      if (text_[i] == ch) return i;
    }
    return OL_NPOS;
  }

  // The first character of the text (up to its first NUL) that is in the NUL-terminated set.
  uint32_t FindFirstOf(const Char* set) const {
    return FindFirstOf(set, CountOf(set), CountOf(text_));
  }
  // The first character of the whole length that is one of the n characters of set.
  uint32_t FindFirstOf(const Char* set, uint32_t n) const { return FindFirstOf(set, n, Length()); }

  // The first index from start where the n characters of pattern match; start itself
  // for an empty pattern; OL_NPOS when start + n passes the length or nothing matches.
  uint32_t Find(const Char* pattern, uint32_t n, uint32_t start, bool ignoreCase) const {
    const uint32_t length = Length();
    if (uint64_t{start} + n > length) return OL_NPOS;
    if (n == 0) return start;
    if (ignoreCase) return FindFolded(pattern, n, start);
    for (uint32_t at = start; at <= length - n; ++at) {
      if (std::memcmp(text_ + at, pattern, n * sizeof(Char)) == 0) return at;
    }
    return OL_NPOS;
  }
  uint32_t Find(const Char* pattern, uint32_t start = 0, bool ignoreCase = false) const {
    return Find(pattern, CountOf(pattern), start, ignoreCase);
  }

  // The slice of the first match of the NUL-terminated pattern, or the null slice.
  SliceT SliceFind(const Char* pattern, uint32_t start = 0, bool ignoreCase = false) {
    const uint32_t n = CountOf(pattern);
    const uint32_t at = Find(pattern, n, start, ignoreCase);
    return at == OL_NPOS ? SliceT() : SliceT(Self(), at, n);
  }

  enum TrimFlags : int { kLeading = 1, kTrailing = 2, kBoth = 3 };

  // The slice left after stripping runs of ch at the front (flag 1), the end (flag 2) or
  // both; the null slice when nothing is left.
  SliceT Trim(int flags, Char ch) {
    uint32_t begin = 0;
    uint32_t end = Length();
    if (flags & kLeading) {
      while (begin < end && text_[begin] == ch) ++begin;
    }
    if (flags & kTrailing) {
      while (end > begin && text_[end - 1] == ch) --end;
    }
    return begin == end ? SliceT() : SliceT(Self(), begin, end - begin);
  }

  // The slice (start, n); a range past the end raises [SUBSTRING] and gives the null slice.
  SliceT Slice(uint32_t start, uint32_t n) {
    return CheckSubString(start, n) ? SliceT(Self(), start, n) : SliceT();
  }

  // A new string with a rep of its own, capacity = length.
  Derived Copy() const { return Derived(text_, Length()); }

  // The locale's collation order of the text against s.
  int Collate(const Char* s) const { return Traits::Collate(text_, s); }

  // A new string holding the locale's collation key of the text (up to its first NUL),
  // sized by a first transform: keys compare by character value as Collate orders the
  // texts. The empty string when the key does not fit.
  Derived CollationKey() const {
    const size_t size = Traits::Transform(nullptr, text_, 0);
    if (size == 0 || size >= UINT32_MAX) return Derived();
    const auto length = static_cast<uint32_t>(size);
    Derived key;
    key.AdoptText(NewRep(length, length));
    if (Traits::Transform(key.MutableText(), text_, size_t{length} + 1) != size) return Derived();
    return key;
  }

  static Derived ToLower(const Derived& s) { return MappedCopy(s, &Traits::Lower); }
  static Derived ToUpper(const Derived& s) { return MappedCopy(s, &Traits::Upper); }

  // One new rep of the policy's capacity for both parts.
  static Derived Concatenate(const Char* a, uint32_t aCount, const Char* b, uint32_t bCount) {
    const uint64_t length = uint64_t{aCount} + bCount;
    Char* fresh = NewRep(AdjustCapacity(length), ClampLength(length));
    CopyChars(fresh, a, aCount);
    CopyChars(fresh + aCount, b, bCount);
    Derived result;
    result.AdoptText(fresh);
    return result;
  }

  static uint32_t CountOf(const Char* s) {
    return s == nullptr ? 0 : ClampLength(std::char_traits<Char>::length(s));
  }

 protected:
  BasicString() : text_(NewRep(0, 0)) {}
  // The first n characters of source (none when it is null) in a rep of exactly n. Built
  // directly, so the string never holds the shared empty rep on the way.
  BasicString(const Char* source, uint32_t n) : text_(NewRep(source ? n : 0, source ? n : 0)) {
    CopyChars(text_, source, Length());
  }
  BasicString(const BasicString& other) : text_(other.text_) { GetRep()->refs.IncrementRefs(); }
  BasicString& operator=(const BasicString& other) {
    Assign(static_cast<const Derived&>(other));
    return *this;
  }
  ~BasicString() { ReleaseRep(text_); }

  // A rep of exactly `capacity` characters with its NUL at [length], the characters
  // before it left to the caller; capacity and length 0 give the shared empty rep.
  [[nodiscard]] static Char* NewRep(uint32_t capacity, uint32_t length) {
    if (capacity == 0 && length == 0) {
      Rep& empty = Traits::EmptyRep();
      empty.refs.IncrementRefs();
      return empty.Text();
    }
    return Rep::Allocate(capacity, length)->Text();
  }

  // Builds the string from n characters copied into a rep of the given capacity.
  void InitFrom(const Char* source, uint32_t n, uint32_t capacity) {
    Char* fresh = NewRep(capacity, n);
    CopyChars(fresh, source, n);
    AdoptText(fresh);
  }

  // Replaces the rep by one the caller has filled (its one holder passes to this string).
  void AdoptText(Char* text) { ReleaseRep(std::exchange(text_, text)); }

  Char* MutableText() { return text_; }
  void SetRepLength(uint32_t n) {
    GetRep()->length = n;
    text_[n] = Char{0};
  }

  // Stored lengths are 32-bit: a text that cannot be counted in them cannot be built.
  static uint32_t ClampLength(uint64_t n) {
    if (n >= UINT32_MAX) throw std::bad_alloc();
    return static_cast<uint32_t>(n);
  }

 private:
  template <class, class, class>
  friend class BasicString;

  Rep* GetRep() const { return Rep::FromText(text_); }
  Derived& Self() { return static_cast<Derived&>(*this); }

  static uint32_t ClampCapacity(uint64_t n) { return ClampLength(n); }

  static void ReleaseRep(Char* text) {
    Rep* rep = Rep::FromText(text);
    if (rep->refs.DecrementRefs() == 0) Rep::Free(rep);
  }

  static void CopyChars(Char* to, const Char* from, uint32_t n) {
    if (n != 0) std::memcpy(to, from, n * sizeof(Char));
  }

  bool PointsIntoText(const Char* p) const {
    std::less_equal<const Char*> notAfter;
    return p != nullptr && notAfter(text_, p) && std::less<const Char*>()(p, text_ + Length());
  }

  // Find ignoring case, for a pattern of n > 0 characters that fits from start. The
  // traits' lowering is taken once for the whole search.
  uint32_t FindFolded(const Char* pattern, uint32_t n, uint32_t start) const {
    const auto lower = Traits::Lowering();
    const Char first = lower(pattern[0]);
    auto matchesRest = [&](const Char* at) {
      for (uint32_t i = 1; i < n; ++i) {
        if (lower(at[i]) != lower(pattern[i])) return false;
      }
      return true;
    };
    for (uint32_t at = start; at <= Length() - n; ++at) {
      if (lower(text_[at]) == first && matchesRest(text_ + at)) return at;
    }
    return OL_NPOS;
  }

  uint32_t FindFirstOf(const Char* set, uint32_t setCount, uint32_t scanned) const {
    const Char* setEnd = set + setCount;
    for (uint32_t i = 0; i < scanned; ++i) {
      if (std::find(set, setEnd, text_[i]) != setEnd) return i;
    }
    return OL_NPOS;
  }

  void MapInPlace(uint32_t start, uint32_t n, Char (*map)(Char)) {
    if (n == 0) return;
    MakeUnique();
    std::transform(text_ + start, text_ + start + n, text_ + start, map);
  }

  static Derived MappedCopy(const Derived& s, Char (*map)(Char)) {
    Derived result = s.Copy();
    result.MapInPlace(0, result.Length(), map);
    return result;
  }

  static Char& Scratch() {
    static thread_local Char scratch;
    scratch = Char{0};
    return scratch;
  }

  template <class, class, class>
  friend class BasicStringSlice;

  Char* text_;
};

}  // namespace ol
