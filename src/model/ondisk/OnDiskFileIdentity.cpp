/*
 * Makes and shares the heap blocks that hold a file's name and seal. Make splits the name after
 * its last separator, takes the folder part from FolderLike and builds the object in raw memory
 * with the last component's text behind it. Ref counts the holders, and the last one to go
 * destroys the object and frees the block.
 */
#include "model/ondisk/OnDiskFileIdentity.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

namespace {

// The folder part of the last name made, lent to the next name in the same folder.
struct SharedFolder {
  std::mutex mutex;
  OLCString folder;
};

SharedFolder& LastFolder() {
  static SharedFolder last;
  return last;
}

OLCString FolderLike(std::string_view folder) {
  SharedFolder& last = LastFolder();
  // Held through the comparison, the replacement and the copying of the return value, so another
  // thread cannot change the folder in between.
  std::lock_guard lock(last.mutex);
  if (std::string_view(last.folder.Data(), last.folder.Length()) != folder) {
    last.folder = OLCString(folder.data(), static_cast<uint32_t>(folder.size()));
  }
  return last.folder;
}

}  // namespace

OnDiskFileIdentity::Ref::Ref(const Ref& other) : identity_(other.identity_) {
  if (identity_ != nullptr) identity_->refs_.IncrementRefs();
}

OnDiskFileIdentity::Ref::Ref(Ref&& other) noexcept : identity_(std::exchange(other.identity_, nullptr)) {}

// The parameter holds its own count, so after the swap its destructor releases the old identity,
// and self-assignment works too.
OnDiskFileIdentity::Ref& OnDiskFileIdentity::Ref::operator=(Ref other) noexcept {
  std::swap(identity_, other.identity_);
  return *this;
}

OnDiskFileIdentity::Ref::~Ref() { Release(identity_); }

OnDiskFileIdentity::OnDiskFileIdentity(OLCString folder, std::string_view leaf) : folder_(std::move(folder)) {
  // Leaf() points just behind refs_, so this constructor may run only in a block that Make has
  // sized for the text and its NUL.
  char* text = const_cast<char*>(Leaf());
  std::memcpy(text, leaf.data(), leaf.size());
  text[leaf.size()] = '\0';
}

OnDiskFileIdentity::Ref OnDiskFileIdentity::Make(std::string_view name) {
  if (name.empty()) return Ref();
  const size_t separator = name.find_last_of("\\/");
  // For "a/b.tmp" the separator is at 1 and leafStart is 2, giving the folder "a/" and the leaf
  // "b.tmp". A name without a separator has an empty folder part.
  size_t leafStart = separator == std::string_view::npos ? 0 : separator + 1;
  // The block ends its last component with a NUL: a name holding one (read from stored
  // data) is kept whole as the folder part instead.
  if (name.find('\0', leafStart) != std::string_view::npos) leafStart = name.size();
  const std::string_view leaf = name.substr(leafStart);
  static_assert(std::is_standard_layout_v<OnDiskFileIdentity>);
  const size_t leafOffset = offsetof(OnDiskFileIdentity, refs_) + sizeof(OLRefCounted);
  // A short leaf may fit in the padding after refs_, but the block must still hold the whole
  // object: if the object took 40 bytes and the text began at 36, a one-letter leaf would need
  // only 38, and 40 are allocated.
  const size_t bytes = std::max(sizeof(OnDiskFileIdentity), leafOffset + leaf.size() + 1);
  void* block = ::operator new(bytes);
  return Ref(new (block) OnDiskFileIdentity(FolderLike(name.substr(0, leafStart)), leaf));
}

void OnDiskFileIdentity::Release(OnDiskFileIdentity* identity) {
  if (identity == nullptr || identity->refs_.DecrementRefs() != 0) return;
  // The object was built by placement new in raw memory, so it is destroyed by hand before the
  // memory is given back.
  identity->~OnDiskFileIdentity();
  ::operator delete(identity);
}

const char* OnDiskFileIdentity::Leaf() const {
  return reinterpret_cast<const char*>(&refs_) + sizeof(OLRefCounted);
}

std::string_view OnDiskFileIdentity::LeafView() const { return std::string_view(Leaf()); }

OLCString OnDiskFileIdentity::Name() const {
  OLCString name(folder_);
  name.Append(Leaf(), static_cast<uint32_t>(LeafView().size()));
  return name;
}

uint32_t OnDiskFileIdentity::NameLength() const {
  return folder_.Length() + static_cast<uint32_t>(LeafView().size());
}

bool OnDiskFileIdentity::HasName(std::string_view name) const {
  const std::string_view folder(folder_.Data(), folder_.Length());
  // Comparing the lengths first ensures that name is at least as long as the folder, so the second
  // substr cannot throw.
  return name.size() == folder.size() + LeafView().size() && name.substr(0, folder.size()) == folder &&
         name.substr(folder.size()) == LeafView();
}

std::shared_ptr<OLFileSeal> OnDiskFileIdentity::SharedSeal(const Ref& identity) {
  if (!identity) return nullptr;
  Ref held(identity);
  OLFileSeal* seal = &held->seal_;
  // The deleter frees nothing, because the seal is a member of the identity's block; the Ref it
  // captures keeps that block alive. The seal's address is taken before held is moved away.
  return std::shared_ptr<OLFileSeal>(seal, [held = std::move(held)](OLFileSeal*) {});
}
