/*
 * Holds one glyph's data and image as two independent byte parts, and saves, restores and merges
 * them. Data comes before image in the stored form, and StoredSize adds up what SaveOwnPart
 * writes, so the two must change together with RestoreOwnPart.
 */
#include "writers/fonts/GGlyphCacheNode.h"

#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GDataBlock.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GGlyphCacheNode>, GGlyphCacheNode::kClassId,
                                       "GGlyphCacheNode");

// The version word.
constexpr uint32_t kNodeHeaderBytes = 4;

}  // namespace

GGlyphCacheNode::GGlyphCacheNode(std::unique_ptr<GDataBlock> data, std::unique_ptr<GDataBlock> image)
    : data_(data.get()), image_(image.get()) {}

GGlyphCacheNode::GGlyphCacheNode(const GGlyphCacheNode& other)
    : Persistable(other), data_(other.data_.Copy()), image_(other.image_.Copy()) {}

GGlyphCacheNode::~GGlyphCacheNode() = default;

uint32_t GGlyphCacheNode::StoredSize() const {
  return MPersistentObject::StoredSize() + kNodeHeaderBytes + data_.StoredSize() + image_.StoredSize();
}

bool GGlyphCacheNode::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != kClassId || !MPersistentObject::IsEquivalentTo(other)) return false;
  return data_.HasSameBytesAs(static_cast<const GGlyphCacheNode&>(*other).data_);
}

void GGlyphCacheNode::MergeFrom(std::unique_ptr<GGlyphCacheNode> other) {
  if (other == nullptr) return;
  // Bytes already here are never overwritten: a node with data alone that meets one with data and
  // an image keeps its own data and gains the image.
  if (data_.IsEmpty() && !other->data_.IsEmpty()) data_ = std::move(other->data_);
  if (image_.IsEmpty() && !other->image_.IsEmpty()) image_ = std::move(other->image_);
}

template <class Medium>
void GGlyphCacheNode::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  data_.Save(medium);
  image_.Save(medium);
}

// Changes nothing unless both parts arrived.
template <class Medium>
void GGlyphCacheNode::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // Read into locals, since a failure in the image would otherwise leave new data beside an old
  // image.
  GCachedBytes data;
  GCachedBytes image;
  if (!data.Restore(medium) || !image.Restore(medium)) return;
  data_ = std::move(data);
  image_ = std::move(image);
}

// Instantiated here because the save and restore templates it needs are defined in this file.
template class PersistablePart<GGlyphCacheNode, MPersistentObject>;
