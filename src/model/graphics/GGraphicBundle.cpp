#include "model/graphics/GGraphicBundle.h"

#include "model/attributes/AttributeIds.h"
#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GGraphicBundle>, GGraphicBundle::kClassId,
                                       "GGraphicBundle");

}  // namespace

GGraphicBundle::GGraphicBundle() : GState(attr::kGraphicState) {}

GGraphicBundle::GGraphicBundle(const int32_t*) : GGraphicBundle() {}

GGraphicBundle* GGraphicBundle::CreateSameKind() const { return new GGraphicBundle(); }

GGraphicBundle* GGraphicBundle::CreateCopy() const { return new GGraphicBundle(*this); }

uint16_t GGraphicBundle::ClassId() const { return kClassId; }

uint32_t GGraphicBundle::StoredSize() const { return GState::StoredSize() + model::kWordBytes; }

void GGraphicBundle::SaveToStream(OLOutStream& stream) const {
  GState::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GGraphicBundle::SaveToFile(OLBinaryFile& file) const {
  GState::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GGraphicBundle::RestoreFromStream(OLInStream& stream) {
  GState::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GGraphicBundle::RestoreFromFile(OLBinaryFile& file) {
  GState::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GGraphicBundle::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GState::IsDerivedFrom(classId);
}

void GGraphicBundle::SetKind(int32_t kindId, GAttribute* attribute) {
  if (attribute == nullptr) return;
  attribute->SetId(kindId);
  Put(attribute);
}

GAttribute* GGraphicBundle::TakeKind(int32_t kindId) {
  GAttribute* found = FindKind(kindId);
  return found == nullptr ? nullptr : static_cast<GAttribute*>(Remove(found));
}

// Every child of an attribute composite is an attribute: it refuses anything else.
GAttribute* GGraphicBundle::FindKind(int32_t kindId) { return static_cast<GAttribute*>(FindById(kindId)); }

void GGraphicBundle::SetBrush(GAttribute* attribute) { SetKind(attr::kBrush, attribute); }
void GGraphicBundle::SetCap(GAttribute* attribute) { SetKind(attr::kBundleAttribute2, attribute); }
void GGraphicBundle::SetClip(GAttribute* attribute) { SetKind(attr::kClip, attribute); }
void GGraphicBundle::SetFillMode(GAttribute* attribute) { SetKind(attr::kFillMode, attribute); }
void GGraphicBundle::SetJoint(GAttribute* attribute) { SetKind(attr::kBundleAttribute5, attribute); }
void GGraphicBundle::SetPen(GAttribute* attribute) { SetKind(attr::kPen, attribute); }
void GGraphicBundle::SetRasterOperation(GAttribute* attribute) { SetKind(attr::kRasterOperation, attribute); }

GAttribute* GGraphicBundle::TakeBrush() { return TakeKind(attr::kBrush); }
GAttribute* GGraphicBundle::TakeCap() { return TakeKind(attr::kBundleAttribute2); }
GAttribute* GGraphicBundle::TakeClip() { return TakeKind(attr::kClip); }
GAttribute* GGraphicBundle::TakeFillMode() { return TakeKind(attr::kFillMode); }
GAttribute* GGraphicBundle::TakeJoint() { return TakeKind(attr::kBundleAttribute5); }
GAttribute* GGraphicBundle::TakePen() { return TakeKind(attr::kPen); }
GAttribute* GGraphicBundle::TakeRasterOperation() { return TakeKind(attr::kRasterOperation); }

GAttribute* GGraphicBundle::Brush() { return FindKind(attr::kBrush); }
GAttribute* GGraphicBundle::Cap() { return FindKind(attr::kBundleAttribute2); }
GAttribute* GGraphicBundle::Clip() { return FindKind(attr::kClip); }
GAttribute* GGraphicBundle::FillMode() { return FindKind(attr::kFillMode); }
GAttribute* GGraphicBundle::Joint() { return FindKind(attr::kBundleAttribute5); }
GAttribute* GGraphicBundle::Pen() { return FindKind(attr::kPen); }
GAttribute* GGraphicBundle::RasterOperation() { return FindKind(attr::kRasterOperation); }
