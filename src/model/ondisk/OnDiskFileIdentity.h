#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ol/disk/OLFileSeal.h"
#include "ol/memory/OLRefCounted.h"
#include "ol/strings/OLCString.h"

// The file that a composite on disk and all its copies name, in one heap block: the
// file's name and the seal that its last close in groups wrote. A spooled page keeps one
// for as long as its job runs, so the block is kept small: it holds the name's last
// component itself, and shares the folder part (up to and with the last separator) with
// the file made just before it in the same folder, as a job's pages are.
class OnDiskFileIdentity {
 public:
  // A counted holder; an empty one names no file.
  class Ref {
   public:
    Ref() = default;
    Ref(const Ref& other);
    Ref(Ref&& other) noexcept;
    Ref& operator=(Ref other) noexcept;
    ~Ref();

    OnDiskFileIdentity* operator->() const { return identity_; }
    OnDiskFileIdentity& operator*() const { return *identity_; }
    explicit operator bool() const { return identity_ != nullptr; }
    bool operator==(const Ref& other) const { return identity_ == other.identity_; }

   private:
    friend class OnDiskFileIdentity;
    explicit Ref(OnDiskFileIdentity* identity) : identity_(identity) {}

    OnDiskFileIdentity* identity_ = nullptr;
  };

  OnDiskFileIdentity(const OnDiskFileIdentity&) = delete;
  OnDiskFileIdentity& operator=(const OnDiskFileIdentity&) = delete;

  // The identity of the named file, with no seal set; none for an empty name.
  [[nodiscard]] static Ref Make(std::string_view name);

  // The whole name, as made.
  OLCString Name() const;
  uint32_t NameLength() const;
  bool HasName(std::string_view name) const;

  OLFileSeal& Seal() { return seal_; }
  const OLFileSeal& Seal() const { return seal_; }
  // The seal, for an implementation that opens the file to check and write: holding the
  // pointer keeps the identity.
  [[nodiscard]] static std::shared_ptr<OLFileSeal> SharedSeal(const Ref& identity);

 private:
  OnDiskFileIdentity(OLCString folder, std::string_view leaf);
  ~OnDiskFileIdentity() = default;

  const char* Leaf() const;
  std::string_view LeafView() const;
  static void Release(OnDiskFileIdentity* identity);

  // The folder part, shared between the identities of one folder.
  OLCString folder_;
  OLFileSeal seal_;
  OLRefCounted refs_;
  // The last component follows at once in the same block, ended by a NUL.
};
