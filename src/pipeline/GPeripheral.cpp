#include "pipeline/GPeripheral.h"

#include <algorithm>
#include <memory>

#include "model/core/GConfiguration.h"
#include "model/core/MCountedPtrIterator.h"
#include "ol/persistence/OLFactory.h"
#include "pipeline/GOutputChannel.h"

namespace {

constexpr uint16_t kStateClassId = 758;

// A new empty state marked as the peripheral state. States are attribute composites that
// register themselves with the class factory; none is made while that class is absent.
MPersistentObject* NewEmptyState() {
  auto* state = dynamic_cast<MPersistentObject*>(OLFactoryCreate(kStateClassId));
  if (state != nullptr) state->SetId(GPeripheral::kPeripheralStateId);
  return state;
}

bool BothAbsentOrEquivalent(const MPersistentObject* a, const MPersistentObject* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->IsEquivalentTo(b);
}

}  // namespace

GPeripheral::GPeripheral() : GPeripheral(0) {}

GPeripheral::GPeripheral(const int32_t& id)
    : GAttribute(id),
      currentState_(NewEmptyState()),
      defaultState_(NewEmptyState()),
      attributes_(new GConfiguration(kAttributeSetId)) {}

GPeripheral::GPeripheral(const GPeripheral& other)
    : GAttribute(other),
      name_(other.name_),
      parents_(other.parents_),
      addOnListId_(other.addOnListId_),
      addOnType_(other.addOnType_),
      addOnMode_(other.addOnMode_),
      currentState_(other.currentState_),
      defaultState_(other.defaultState_),
      attributes_(other.attributes_),
      enabled_(other.enabled_) {}

GPeripheral::~GPeripheral() {
  if (OwnsChannel()) delete channel_;
}

bool GPeripheral::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GPeripheral::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* peripheral = dynamic_cast<const GPeripheral*>(other);
  return peripheral != nullptr && MPersistentObject::IsEquivalentTo(other) && name_ == peripheral->name_ &&
         jobState_ == peripheral->jobState_ && addOnListId_ == peripheral->addOnListId_ &&
         addOnType_ == peripheral->addOnType_ && addOnMode_ == peripheral->addOnMode_ &&
         enabled_ == peripheral->enabled_ && parents_ == peripheral->parents_ &&
         BothAbsentOrEquivalent(GetDefaultState(), peripheral->GetDefaultState()) &&
         BothAbsentOrEquivalent(GetCurrentState(), peripheral->GetCurrentState()) &&
         BothAbsentOrEquivalent(GetAttributes(), peripheral->GetAttributes());
}

// Applies every attribute of the current state, in order; the last failure is the answer.
uint16_t GPeripheral::ApplyTo(GPeripheral* peripheral) {
  uint16_t status = 0;
  MPersistentObject* state = GetCurrentState();
  if (state != nullptr && peripheral != nullptr) {
    std::unique_ptr<MCountedPtrIterator> children(state->NewIterator());
    while (children->Advance()) {
      auto* attribute = dynamic_cast<GAttribute*>(children->Current());
      uint16_t result = attribute == nullptr ? 0 : attribute->ApplyTo(peripheral);
      if (result != 0) status = result;
    }
  }
  SetChanged(0);
  return status;
}

void GPeripheral::ClearCachedStates() {
  graphicState_ = nullptr;
  pageState_ = nullptr;
  documentState_ = nullptr;
}

void GPeripheral::SetDefaultState(MPersistentObject* state) {
  if (state != nullptr) state->SetId(kPeripheralStateId);
  defaultState_.Reset(state);
}

void GPeripheral::SetCurrentState(MPersistentObject* state) {
  if (state != nullptr) state->SetId(kPeripheralStateId);
  currentState_.Reset(state);
  ClearCachedStates();
}

void GPeripheral::SetAttributes(MPersistentObject* attributes) {
  attributes_.Reset(attributes);
  ChildChanged(this);
}

void GPeripheral::SetName(const OLCString& name) { name_ = name; }

void GPeripheral::AddParent(GPeripheral* parent) { parents_.push_back(parent); }

void GPeripheral::RemoveParent(GPeripheral* parent) {
  auto found = std::find(parents_.begin(), parents_.end(), parent);
  if (found != parents_.end()) parents_.erase(found);
}

void GPeripheral::ChildChanged(GPeripheral*) {
  // A copy: a parent may change this peripheral's parent list while it is told.
  const std::vector<GPeripheral*> parents = parents_;
  for (GPeripheral* parent : parents) parent->ChildChanged(this);
}

void GPeripheral::SetInDocument() { jobState_ = kInDocument; }
void GPeripheral::SetInPage() { jobState_ = kInPage; }
void GPeripheral::SetIdle() { jobState_ = kIdle; }
MPersistentObject* GPeripheral::GetCurrentState() const { return currentState_.Target(); }
MPersistentObject* GPeripheral::GetDefaultState() const { return defaultState_.Target(); }
MPersistentObject* GPeripheral::GetAttributes() const { return attributes_.Target(); }
OLCString GPeripheral::GetName() const { return name_; }
bool GPeripheral::IsInDocument() const { return jobState_ == kInDocument; }
bool GPeripheral::IsInPage() const { return jobState_ == kInPage; }
bool GPeripheral::CanScalePages() const { return true; }

uint16_t GPeripheral::DrawArc(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawChord(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawEllipse(GGraphic*) { return 0; }
uint16_t GPeripheral::EndScanLines(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPath(GPathGraphic*) { return 0; }
uint16_t GPeripheral::DrawPie(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolyBezier(GPolyBezierGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolyBezierTo(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolyline(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolylineTo(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolygon(GPolygonGraphic*) { return 0; }
uint16_t GPeripheral::DrawRectangle(GRectangleGraphic*) { return 0; }
uint16_t GPeripheral::DrawRaster(GRasterGraphic*) { return 0; }
uint16_t GPeripheral::DrawRoundRectangle(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawScanLine(GGraphic*) { return 0; }
uint16_t GPeripheral::BeginScanLines(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawText(GTextStringGraphic*) { return 0; }
uint16_t GPeripheral::DownloadFace(GDownloadFace*) { return 0; }

uint16_t GPeripheral::StartDocument(GDocumentStart*) {
  SetInDocument();
  return 0;
}

uint16_t GPeripheral::EndDocument(GDocumentEnd*) {
  SetIdle();
  return 0;
}

uint16_t GPeripheral::FlushDocument(GCommand*) { return 0; }

uint16_t GPeripheral::StartPage(GPageStart*) {
  SetInPage();
  return 0;
}

uint16_t GPeripheral::EndPage(GPageEnd*) {
  SetInDocument();
  return 0;
}

uint16_t GPeripheral::AbortJob(GJobAbort*) {
  SetIdle();
  return OwnsChannel() && channel_ != nullptr ? channel_->Abort() : 0;
}

uint16_t GPeripheral::HandleError(GErrorCommand*) { return 0; }
uint16_t GPeripheral::PassThrough(GPassThroughCommand*) { return 0; }
uint16_t GPeripheral::DownloadHeader(GDownloadHeaderCommand*) { return 0; }
uint16_t GPeripheral::ReservedJobOperation1(GCommand*) { return 0; }
uint16_t GPeripheral::ReservedJobOperation2(GCommand*) { return 0; }

uint16_t GPeripheral::SetBrush(GBrush*) { return 0; }
uint16_t GPeripheral::SetCap(GCap*) { return 0; }
uint16_t GPeripheral::SetClipToPage(GClipToPage*) { return 0; }
uint16_t GPeripheral::SetClipToPath(GClipToPath*) { return 0; }
uint16_t GPeripheral::SetClipToRectangle(GClipToRectangle*) { return 0; }
uint16_t GPeripheral::SetClipToSingleRectangle(GClipToSingleRectangle*) { return 0; }
uint16_t GPeripheral::SetColorMap(GColorMap*) { return 0; }
uint16_t GPeripheral::SetDashedPen(GDashedPen*) { return 0; }
uint16_t GPeripheral::SetFillMode(GFillMode*) { return 0; }
uint16_t GPeripheral::SetHalftone(GHalftone*) { return 0; }
uint16_t GPeripheral::SetHalftoneEnhanced(GHalftoneEnhanced*) { return 0; }
uint16_t GPeripheral::SetNeutralGrays(GNeutralGrays*) { return 0; }
uint16_t GPeripheral::SetEdgeControl(GEdgeControl*) { return 0; }
uint16_t GPeripheral::SetSRGBColor(GSRGBColor*) { return 0; }
uint16_t GPeripheral::SetSRGBExtension(GSRGBExtension*) { return 0; }
uint16_t GPeripheral::ReservedSetter(GAttribute*) { return 0; }
uint16_t GPeripheral::SetJoint(GJoint*) { return 0; }
uint16_t GPeripheral::SetMiterJoint(GMiterJoint*) { return 0; }
uint16_t GPeripheral::SetNoBrush(GNoBrush*) { return 0; }
uint16_t GPeripheral::SetNoPen(GNoPen*) { return 0; }
uint16_t GPeripheral::SetPen(GPen*) { return 0; }
uint16_t GPeripheral::SetRasterOperation(GRasterOperation*) { return 0; }
uint16_t GPeripheral::SetValueAttribute(GValueAttribute*) { return 0; }
uint16_t GPeripheral::SetStringAttribute(GStringAttribute*) { return 0; }
uint16_t GPeripheral::SetEnumAttribute(GEnumAttribute*) { return 0; }
uint16_t GPeripheral::SetRangeAttribute(GRangeAttribute*) { return 0; }
uint16_t GPeripheral::SetPCLXLWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetPcl5eWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetPostScriptWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetPJLWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetMedia(GMedia*) { return 0; }
uint16_t GPeripheral::SetTray(GTray*) { return 0; }
uint16_t GPeripheral::SetTransform(GTransformAttribute*) { return 0; }
