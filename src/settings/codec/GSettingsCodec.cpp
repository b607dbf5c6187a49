#include "settings/codec/GSettingsCodec.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

constexpr uint8_t kMarkerByte = 115;
constexpr size_t kMarkerCount = 20;
constexpr int kMaxDepth = 32;
constexpr uint32_t kVersion = 1;

enum RecordType : uint8_t {
  kEndOfChildren = 0,
  kComposite = 1,
  kState = 2,
  kValue = 3,
  kRange = 5,
  kString = 7,
  kEnum = 9,
  kSmallValue = 110,
  kLargestSmallValue = 130,
};
constexpr int16_t kSmallValueLimit = kLargestSmallValue - kSmallValue;

// Ids the reader treats specially.
constexpr int32_t kDocumentSettings = 360;
constexpr int32_t kPhysicalSettings = 365;
constexpr int32_t kDriverData = 366;
constexpr int32_t kExtensionRoot = 368;
constexpr int32_t kUIState = 283;
constexpr int32_t kImportedSettings = 1101;
constexpr int32_t kMediaTypeList = 701;
constexpr int32_t kFontSelections = 314;
constexpr int32_t kTemplateOnly = 63;
constexpr int32_t kAlwaysKept = 0x40000018;
constexpr int32_t kWatermarkPool = 378;
constexpr int32_t kWatermarkPrototype = 380;
constexpr int32_t kCustomSizePrototype = 0x40000019;

using Owned = std::unique_ptr<MPersistentObject>;

std::vector<MPersistentObject*> ChildrenOf(MPersistentObject& node) {
  std::vector<MPersistentObject*> children;
  std::unique_ptr<MCountedPtrIterator> it(node.NewIterator());
  while (it && it->Advance()) {
    if (MPersistentObject* child = it->Current()) children.push_back(child);
  }
  return children;
}

MPersistentObject* FindInSubtree(MPersistentObject& parent, int32_t id) {
  for (MPersistentObject* child : ChildrenOf(parent)) {
    if (child->Id() == id) return child;
    if (MPersistentObject* found = FindInSubtree(*child, id)) return found;
  }
  return nullptr;
}

bool IsContainerKind(uint16_t kind) {
  return kind == GAttributeComposite::kClassId || kind == GState::kClassId || kind == GEnumAttribute::kClassId;
}

uint8_t ContainerType(uint16_t kind) {
  if (kind == GState::kClassId) return kState;
  if (kind == GEnumAttribute::kClassId) return kEnum;
  return kComposite;
}

class Writer {
 public:
  Writer(GByteOutStream& out, bool form16) : out_(out), form16_(form16) {}

  bool Container(MPersistentObject& node) {
    Byte(ContainerType(node.KindId()));
    Num(kVersion);
    Num(static_cast<uint32_t>(node.Id()));
    const size_t lengthAt = out_.Tell();
    U16(0);
    bool complete = true;
    for (MPersistentObject* child : ChildrenOf(node)) {
      complete = IsContainerKind(child->KindId()) ? Container(*child) : Leaf(*child);
      if (!complete) break;
    }
    const size_t end = out_.Tell();
    (void)out_.Seek(lengthAt);
    U16(static_cast<uint16_t>(end - lengthAt + 2));
    (void)out_.Seek(end);
    Byte(kEndOfChildren);
    return complete;
  }

 private:
  bool Leaf(MPersistentObject& object) {
    if (auto* value = dynamic_cast<GValueAttribute*>(&object); value && object.KindId() == GValueAttribute::kClassId) {
      Value(*value);
    } else if (auto* range = dynamic_cast<GRangeAttribute*>(&object); range && object.KindId() == GRangeAttribute::kClassId) {
      Byte(kRange);
      Num(kVersion);
      Num(static_cast<uint32_t>(object.Id()));
      for (int16_t field : {range->Max(), range->Min(), range->Step(), range->Value()}) U16(static_cast<uint16_t>(field));
    } else if (auto* text = dynamic_cast<GStringAttribute*>(&object); text && object.KindId() == GStringAttribute::kClassId) {
      String(*text);
    } else {
      return false;
    }
    return true;
  }

  void Value(const GValueAttribute& value) {
    const int16_t v = value.Value();
    if (v >= 0 && v <= kSmallValueLimit) {
      Byte(static_cast<uint8_t>(kSmallValue + v));
      Num(static_cast<uint32_t>(value.Id()));
      return;
    }
    Byte(kValue);
    Num(static_cast<uint32_t>(value.Id()));
    U16(static_cast<uint16_t>(v));
  }

  void String(const GStringAttribute& text) {
    const std::string bytes(text.Value().Data());
    Byte(kString);
    Num(static_cast<uint32_t>(text.Id()));
    U16(static_cast<uint16_t>(bytes.size() + 1));
    (void)out_.Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.c_str()), bytes.size() + 1));
  }

  void Byte(uint8_t value) { (void)out_.PutByte(value); }
  void U16(uint16_t value) {
    const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    (void)out_.Write(bytes);
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  void Num(uint32_t value) { form16_ ? U16(static_cast<uint16_t>(value)) : U32(value); }

  GByteOutStream& out_;
  bool form16_;
};

// Reads records against the template. Every read is bounded by the end of the stream; a
// failed read leaves the reader failed, and every loop stops on it.
class Reader {
 public:
  Reader(GByteInStream& in, bool form16) : in_(in), form16_(form16) {}

  Owned TopLevel(GAttributeComposite& templateRoot) {
    const int type = in_.GetByte();
    if (type != kComposite && type != kState && type != kEnum) return nullptr;
    return Container(static_cast<uint8_t>(type), templateRoot, 0);
  }

 private:
  struct TemplateChild {
    uint16_t kind;
    bool seen;
  };

  Owned Container(uint8_t type, MPersistentObject& templateParent, int depth) {
    (void)Num();  // containers are read whatever their version
    const auto id = static_cast<int32_t>(Num());
    const size_t lengthAt = in_.Tell();
    const uint16_t length = U16();
    if (failed_ || depth > kMaxDepth) return nullptr;
    MPersistentObject* templateNode = FindInSubtree(templateParent, id);
    if (templateNode == nullptr) return nullptr;

    std::map<int32_t, TemplateChild> table = TableOf(*templateNode);
    std::unique_ptr<GAttributeComposite> result = NewContainer(type, id);
    for (uint8_t next = Byte(); !failed_ && next != kEndOfChildren; next = Byte()) {
      Owned child = Child(next, *templateNode, depth);
      if (!child) {
        SkipTo(lengthAt + length - 1);
        break;
      }
      if (!Keeps(id, *child, table)) continue;
      table[child->Id()] = TemplateChild{child->KindId(), true};
      result->Add(child.release());
    }
    if (failed_) return nullptr;
    FillFromTemplate(*result, *templateNode, table);
    return result;
  }

  std::map<int32_t, TemplateChild> TableOf(MPersistentObject& templateNode) const {
    std::map<int32_t, TemplateChild> table;
    const bool documentSettingsOfForm16 = form16_ && templateNode.Id() == kDocumentSettings;
    for (MPersistentObject* child : ChildrenOf(templateNode)) {
      const int32_t id = child->Id();
      if (documentSettingsOfForm16 && (id == kPhysicalSettings || id == kDriverData || id == kExtensionRoot || id == kUIState)) {
        continue;
      }
      table.emplace(id, TemplateChild{child->KindId(), false});
    }
    return table;
  }

  static bool Keeps(int32_t containerId, const MPersistentObject& child, const std::map<int32_t, TemplateChild>& table) {
    if (containerId == kTemplateOnly) return false;
    const bool isString = child.KindId() == GStringAttribute::kClassId;
    const auto entry = table.find(child.Id());
    return (entry != table.end() && entry->second.kind == child.KindId()) || child.Id() == kAlwaysKept ||
           (containerId == kMediaTypeList && isString) || containerId == kImportedSettings ||
           child.Id() == kImportedSettings || (containerId == kFontSelections && isString);
  }

  static void FillFromTemplate(GAttributeComposite& result, MPersistentObject& templateNode,
                               const std::map<int32_t, TemplateChild>& table) {
    for (MPersistentObject* child : ChildrenOf(templateNode)) {
      const int32_t id = child->Id();
      if (id == kWatermarkPrototype || id == kCustomSizePrototype) continue;
      const auto entry = table.find(id);
      if (entry != table.end() && entry->second.seen) continue;
      result.Add(child->DeepCopy());
    }
  }

  static std::unique_ptr<GAttributeComposite> NewContainer(uint8_t type, int32_t id) {
    if (type == kState) return std::make_unique<GState>(id);
    if (type == kEnum) return std::make_unique<GEnumAttribute>(id);
    return std::make_unique<GAttributeComposite>(id);
  }

  Owned Child(uint8_t type, MPersistentObject& templateNode, int depth) {
    if (type == kComposite || type == kState || type == kEnum) return Container(type, templateNode, depth + 1);
    if (type >= kSmallValue && type <= kLargestSmallValue) {
      const auto id = static_cast<int32_t>(Num());
      return Checked(std::make_unique<GValueAttribute>(static_cast<int16_t>(type - kSmallValue), id));
    }
    if (type == kValue) {
      const auto id = static_cast<int32_t>(Num());
      return Checked(std::make_unique<GValueAttribute>(static_cast<int16_t>(U16()), id));
    }
    if (type == kRange) return Range();
    if (type == kString) return String();
    return nullptr;
  }

  Owned Range() {
    const uint32_t version = Num();
    const auto id = static_cast<int32_t>(Num());
    const auto maximum = static_cast<int16_t>(U16());
    const auto minimum = static_cast<int16_t>(U16());
    const auto step = static_cast<int16_t>(U16());
    const auto value = static_cast<int16_t>(U16());
    if (version != kVersion) return nullptr;
    return Checked(std::make_unique<GRangeAttribute>(minimum, maximum, step, value, id));
  }

  Owned String() {
    const auto id = static_cast<int32_t>(Num());
    const uint16_t count = U16();
    if (failed_ || count > in_.Size() - in_.Tell()) return nullptr;
    std::vector<uint8_t> bytes(count);
    if (in_.Read(bytes.data(), count) != count) return nullptr;
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    const std::string text(bytes.begin(), end);
    return std::make_unique<GStringAttribute>(text.c_str(), id);
  }

  Owned Checked(Owned object) { return failed_ ? nullptr : std::move(object); }

  void SkipTo(size_t offset) {
    if (!in_.Seek(std::max(offset, in_.Tell()))) failed_ = true;
  }

  uint8_t Byte() {
    const int next = in_.GetByte();
    if (next < 0) failed_ = true;
    return static_cast<uint8_t>(next < 0 ? 0 : next);
  }
  uint16_t U16() {
    const uint8_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  uint32_t U32() {
    const uint16_t low = U16();
    return low | (uint32_t{U16()} << 16);
  }
  uint32_t Num() { return form16_ ? U16() : U32(); }

  GByteInStream& in_;
  bool form16_;
  bool failed_ = false;
};

void AppendWatermarkPrototype(MPersistentObject& pool) {
  auto prototype = std::make_unique<GAttributeComposite>(kWatermarkPrototype);
  prototype->Add(new GStringAttribute("", 384));
  prototype->Add(new GStringAttribute("", 385));
  prototype->Add(new GStringAttribute("Arial", 386));
  for (int32_t id : {387, 388, 389, 390, 392, 393, 394, 396, 397, 403, 398, 399, 400, 1112}) {
    prototype->Add(new GValueAttribute(id == 390 ? 20 : 0, id));
  }
  pool.Add(prototype.release());
}

}  // namespace

GSettingsCodec::GSettingsCodec() = default;

GSettingsCodec::~GSettingsCodec() = default;

void GSettingsCodec::Reset() { template_.reset(); }

bool GSettingsCodec::Encode(const MPersistentObject& tree, GByteOutStream& stream, int mode) {
  if (mode != kForm16 && mode != kForm32) return false;
  form16_ = mode == kForm16;
  if (!IsContainerKind(tree.KindId())) return false;
  for (size_t i = 0; i < kMarkerCount; ++i) (void)stream.PutByte(kMarkerByte);
  Writer writer(stream, form16_);
  // The writer walks children through the tree's iterator, which is not const.
  return writer.Container(const_cast<MPersistentObject&>(tree)) && !stream.Failed();
}

void GSettingsCodec::BuildTemplate(const DocumentSettingsFactory& defaults) {
  template_ = std::make_unique<GAttributeComposite>();
  if (std::unique_ptr<GAttributeComposite> settings = defaults ? defaults() : nullptr) template_->Add(settings.release());
  template_->Add(new GAttributeComposite(kImportedSettings));
  if (MPersistentObject* pool = FindInSubtree(*template_, kWatermarkPool)) AppendWatermarkPrototype(*pool);
}

std::unique_ptr<MPersistentObject> GSettingsCodec::Decode(GByteInStream& stream, const DocumentSettingsFactory& defaults,
                                                          int mode) {
  if (mode != kForm16 && mode != kForm32) return nullptr;
  form16_ = mode == kForm16;
  if (!template_) BuildTemplate(defaults);
  for (size_t i = 0; i < kMarkerCount; ++i) {
    if (stream.GetByte() != kMarkerByte) return nullptr;
  }
  return Reader(stream, form16_).TopLevel(*template_);
}
