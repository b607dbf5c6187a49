#include "model/graphics/GClipToPage.h"

#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GClipToPage>, GClipToPage::kClassId,
                                       "GClipToPage");

}  // namespace

GClipToPage* GClipToPage::CreateSameKind() const { return new GClipToPage(); }

GClipToPage* GClipToPage::CreateCopy() const { return new GClipToPage(*this); }

uint16_t GClipToPage::ClassId() const { return kClassId; }

uint32_t GClipToPage::StoredSize() const { return GClip::StoredSize() + model::kWordBytes; }

void GClipToPage::SaveToStream(OLOutStream& stream) const {
  GClip::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GClipToPage::SaveToFile(OLBinaryFile& file) const {
  GClip::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GClipToPage::RestoreFromStream(OLInStream& stream) {
  GClip::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GClipToPage::RestoreFromFile(OLBinaryFile& file) {
  GClip::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GClipToPage::IsDerivedFrom(uint16_t classId) const { return classId == kClassId || GClip::IsDerivedFrom(classId); }

bool GClipToPage::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && GClip::IsEquivalentTo(other);
}

uint16_t GClipToPage::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int32_t GClipToPage::Bounds(GRect&) const { return 0; }
