#pragma once

#include <cstdint>

#include "model/colour/GColorAttribute.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

class GPeripheral;

// The shape that the seven colour attributes share: one signed 32-bit setting after the
// graphic attribute's part. Self names its class id (kClassId), its default setting
// (kDefaultSetting) and its value map (MapSetting); its own file holds its registration
// and ApplyTo, which calls the one peripheral setter of the class.
template <class Self>
class GColorSetting : public GColorAttribute {
 public:
  static constexpr uint32_t kVersion = 1;

  GColorSetting() : setting_(Self::kDefaultSetting) {}
  GColorSetting(int32_t setting, const int32_t& id) : GColorAttribute(id), setting_(setting) {}
  GColorSetting(const GColorSetting& other) = default;
  GColorSetting& operator=(const GColorSetting& other) = default;
  ~GColorSetting() override = default;

  GColorAttribute* CreateSameKind() const override { return new Self(); }
  GColorAttribute* CreateCopy() const override { return new Self(static_cast<const Self&>(*this)); }
  uint16_t ClassId() const override { return Self::kClassId; }
  uint16_t KindId() const override { return Self::kClassId; }
  uint32_t StoredSize() const override { return GGraphicAttribute::StoredSize() + 2 * model::kWordBytes; }

  // Keeps its own forwarders: the class id is Self's, which derives from this shared
  // part, and the template's own part belongs to the class that names the id.
  void SaveToStream(OLOutStream& stream) const override {
    GGraphicAttribute::SaveToStream(stream);
    model::PutVersion(stream, kVersion);
    stream.Put(setting_);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    GGraphicAttribute::SaveToFile(file);
    model::WriteVersion(file, kVersion);
    file.WriteValue(setting_);
  }
  void RestoreFromStream(OLInStream& stream) override {
    GGraphicAttribute::RestoreFromStream(stream);
    if (!model::ReadVersion(stream, kVersion)) return;
    int32_t setting = 0;
    stream.Get(setting);
    if (stream.IsGood()) setting_ = setting;
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    GGraphicAttribute::RestoreFromFile(file);
    if (!model::ReadVersion(file, kVersion)) return;
    int32_t setting = 0;
    if (file.ReadValue(setting)) setting_ = setting;
  }

  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == Self::kClassId || GColorAttribute::IsDerivedFrom(classId);
  }
  // Same class id and setting; the attribute id is not compared. Classes that share a
  // class id are equivalent with the same setting.
  bool IsEquivalentTo(const MPersistentObject* other) const override {
    if (other == this) return true;
    if (other == nullptr || other->ClassId() != ClassId()) return false;
    auto* color = dynamic_cast<const GColorAttribute*>(other);
    return color != nullptr && color->Setting() == setting_;
  }

  uint16_t MapToDevice(const GCountedPtr& tree) const override {
    return static_cast<uint16_t>(Self::MapSetting(tree, Value()));
  }
  int16_t Value() const override { return static_cast<int16_t>(setting_); }
  int32_t Setting() const override { return setting_; }

 private:
  int32_t setting_;
};
