#include "settings/codec/GSettingsCodec.h"

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GCustomMediaSize.h"
#include "settings/codec/GSettingsReader.h"
#include "settings/codec/GSettingsWriter.h"
#include "settings/codec/SettingsRecords.h"
#include "settings/codec/SettingsTree.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

using namespace settings_records;

namespace {

std::unique_ptr<GAttributeComposite> WatermarkPrototype() {
  auto prototype = std::make_unique<GAttributeComposite>(kWatermarkPrototype);
  prototype->Add(new GStringAttribute("", 384));
  prototype->Add(new GStringAttribute("", 385));
  prototype->Add(new GStringAttribute("Arial", 386));
  for (int32_t id : {387, 388, 389, 390, 392, 393, 394, 396, 397, 403, 398, 399, 400, 1112}) {
    prototype->Add(new GValueAttribute(id == 390 ? 20 : 0, id));
  }
  return prototype;
}

// The record against which a stored quick-set pool's sets are read: a copy of the quick-set
// list of the defaults (the ids a set holds) under id 0, the id every set has, with the
// set's name and kind. Without such a list a set keeps only its name, kind and custom
// paper name.
std::unique_ptr<GAttributeComposite> QuicksetPoolTemplate(GAttributeComposite& defaults) {
  std::unique_ptr<GAttributeComposite> set;
  if (MPersistentObject* list = settings_tree::FindInSubtree(defaults, kQuicksetList)) {
    std::unique_ptr<MPersistentObject> copy(list->DeepCopy());
    if (dynamic_cast<GAttributeComposite*>(copy.get()) != nullptr) set.reset(static_cast<GAttributeComposite*>(copy.release()));
  }
  if (!set) set = std::make_unique<GAttributeComposite>(0);
  set->SetId(0);
  set->Add(new GStringAttribute("", kQuicksetName));
  set->Add(new GValueAttribute(0, kQuicksetKind));
  auto pool = std::make_unique<GAttributeComposite>(kQuicksetPool);
  pool->Add(set.release());
  return pool;
}

// Adds the prototype to the first attribute container with the id; without one the
// prototype is dropped.
void AppendInside(GAttributeComposite& root, int32_t id, std::unique_ptr<MPersistentObject> prototype) {
  if (auto* container = dynamic_cast<GAttributeComposite*>(settings_tree::FindInSubtree(root, id))) {
    container->Add(prototype.release());
  }
}

}  // namespace

GSettingsCodec::GSettingsCodec() = default;

GSettingsCodec::~GSettingsCodec() = default;

void GSettingsCodec::Reset() { template_.reset(); }

bool GSettingsCodec::Encode(const MPersistentObject& tree, GByteOutStream& stream, int mode) {
  if (mode != kForm16 && mode != kForm32) return false;
  form16_ = mode == kForm16;
  if (!GSettingsWriter::IsContainerKind(tree.KindId())) return false;
  for (size_t i = 0; i < kMarkerCount; ++i) (void)stream.PutByte(kMarkerByte);
  GSettingsWriter writer(stream, form16_);
  // The writer walks children through the tree's iterator, which is not const.
  return writer.Container(const_cast<MPersistentObject&>(tree)) && !stream.Failed();
}

void GSettingsCodec::BuildTemplate(const DocumentSettingsFactory& defaults) {
  template_ = std::make_unique<GAttributeComposite>();
  if (std::unique_ptr<GAttributeComposite> settings = defaults ? defaults() : nullptr) template_->Add(settings.release());
  template_->Add(new GAttributeComposite(kImportedSettings));
  template_->Add(QuicksetPoolTemplate(*template_).release());
  AppendInside(*template_, kWatermarkPool, WatermarkPrototype());
  AppendInside(*template_, kCustomSizes, std::make_unique<GCustomMediaSize>(kCustomSizePrototype));
}

std::unique_ptr<MPersistentObject> GSettingsCodec::Decode(GByteInStream& stream, const DocumentSettingsFactory& defaults,
                                                          int mode) {
  if (mode != kForm16 && mode != kForm32) return nullptr;
  form16_ = mode == kForm16;
  if (!template_) BuildTemplate(defaults);
  for (size_t i = 0; i < kMarkerCount; ++i) {
    if (stream.GetByte() != kMarkerByte) return nullptr;
  }
  return GSettingsReader(stream, form16_).TopLevel(*template_);
}
