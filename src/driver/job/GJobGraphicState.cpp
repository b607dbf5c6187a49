/*
 * Keeps the graphic state that a job's drawing works on. Access goes through Bundle, which builds
 * the default bundle on first use and again after Release. Save and Restore carry pen, transform
 * and clip between that bundle and a stack. BeginPath, AddToPath and FinishPath build one path at
 * a time and give it deep copies of the bundle, so later state changes do not reach a path already
 * handed over.
 */
#include "driver/job/GJobGraphicState.h"

#include "model/attributes/AttributeIds.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "pipeline/graphics/GPathGraphic.h"

namespace {

// Every child of a bundle is an attribute: the bundle refuses anything else.
std::unique_ptr<GAttribute> CopyOf(const GAttribute* attribute) {
  // Null stays null, so a saved entry also records that the bundle had no such attribute.
  return std::unique_ptr<GAttribute>(attribute == nullptr ? nullptr
                                                          : static_cast<GAttribute*>(attribute->CreateCopy()));
}

// Puts the saved attribute back, or removes the bundle's when none was saved.
void PutBack(GGraphicBundle& bundle, std::unique_ptr<GAttribute> saved, void (GGraphicBundle::*set)(GAttribute*),
             GAttribute* (GGraphicBundle::*take)()) {
  if (saved) {
    (bundle.*set)(saved.release());
  } else {
    // The take function gives the attribute up, so it is deleted here; deleting null does nothing.
    delete (bundle.*take)();
  }
}

}  // namespace

GJobGraphicState::GJobGraphicState() = default;

GJobGraphicState::~GJobGraphicState() = default;

GPaint* GJobGraphicState::CachedPaint() {
  if (paint_.IsEmpty()) paint_.Reset(new GColorPaint(static_cast<GColor*>(defaultColor_.CreateCopy())));
  return static_cast<GPaint*>(paint_.Target());
}

GAttribute* GJobGraphicState::CachedBrush() {
  // Going through CachedPaint makes the brush draw with the same paint object as the default pen.
  if (brush_.IsEmpty()) brush_.Reset(new GBrush(CachedPaint(), attr::kBrush));
  return static_cast<GAttribute*>(brush_.Target());
}

GAttribute* GJobGraphicState::CachedClip() {
  if (clip_.IsEmpty()) clip_.Reset(new GClipToPage(attr::kClip));
  return static_cast<GAttribute*>(clip_.Target());
}

// The bundle is new, so nothing in it refuses the cached objects: it shares them.
std::unique_ptr<GGraphicBundle> GJobGraphicState::BuildDefaultBundle() {
  auto bundle = std::make_unique<GGraphicBundle>();
  bundle->SetPen(new GPen(defaultPenWidth_, CachedPaint(), attr::kPen));
  bundle->SetBrush(CachedBrush());
  bundle->SetJoint(new GMiterJoint(defaultMiterLimit_, attr::kBundleAttribute5));
  bundle->SetClip(CachedClip());
  return bundle;
}

GGraphicBundle& GJobGraphicState::Bundle() {
  if (!bundle_) bundle_ = BuildDefaultBundle();
  return *bundle_;
}

GTransformAttribute& GJobGraphicState::Transform() {
  GGraphicBundle& bundle = Bundle();
  auto* transform = dynamic_cast<GTransformAttribute*>(bundle.FindByClassId(GTransformAttribute::kClassId));
  if (transform == nullptr) {
    // A copy is added, so changes made through the returned reference leave pageTransform_ alone,
    // and a later SetPageTransform does not alter a transform already in the bundle.
    transform = static_cast<GTransformAttribute*>(pageTransform_.CreateCopy());
    bundle.Add(transform);
  }
  return *transform;
}

void GJobGraphicState::Save() {
  GGraphicBundle& bundle = Bundle();
  const auto* transform = dynamic_cast<const GTransformAttribute*>(bundle.FindByClassId(GTransformAttribute::kClassId));
  saved_.push_back(Saved{CopyOf(bundle.Pen()), CopyOf(transform), CopyOf(bundle.Clip())});
}

bool GJobGraphicState::Restore() {
  if (saved_.empty()) return false;
  // The entry is moved out first, because pop_back destroys it.
  Saved state = std::move(saved_.back());
  saved_.pop_back();
  GGraphicBundle& bundle = Bundle();
  // The current transform goes first so that the saved one does not stand beside it; when none was
  // saved, the bundle is left without one and Transform would start from the page's again.
  delete bundle.RemoveByClassId(GTransformAttribute::kClassId);
  if (state.transform) bundle.Add(state.transform.release());
  PutBack(bundle, std::move(state.pen), &GGraphicBundle::SetPen, &GGraphicBundle::TakePen);
  PutBack(bundle, std::move(state.clip), &GGraphicBundle::SetClip, &GGraphicBundle::TakeClip);
  return true;
}

std::unique_ptr<GGraphicBundle> GJobGraphicState::CopyOfBundle() {
  return std::unique_ptr<GGraphicBundle>(static_cast<GGraphicBundle*>(Bundle().DeepCopy()));
}

void GJobGraphicState::BeginPath() {
  path_ = std::make_unique<GPathGraphic>(CopyOfBundle().release(), 0);
  pathOpen_ = true;
}

bool GJobGraphicState::AddToPath(GGraphic* graphic) {
  if (graphic == nullptr || !path_ || !pathOpen_) {
    // The graphic belongs to this call in either case, so a refused one is deleted and the caller
    // must not use it afterwards.
    delete graphic;
    return false;
  }
  path_->Add(graphic);
  return true;
}

// The path is drawn with the state in force when it is finished, as the print side's
// pen and brush choices made after the path was begun apply to it.
std::unique_ptr<GPathGraphic> GJobGraphicState::FinishPath(PathUse use) {
  if (!path_) return nullptr;
  std::unique_ptr<GGraphicBundle> state = CopyOfBundle();
  if (use == PathUse::kFill) {
    // Only the copy loses its pen; the current bundle keeps it for the next path.
    state->SetPen(new GNoPen());
  } else {
    state->SetBrush(new GNoBrush());
  }
  path_->SetState(state.release());
  pathOpen_ = false;
  // The move leaves path_ null, so a second call answers null until BeginPath makes a new path.
  return std::move(path_);
}

void GJobGraphicState::Release() {
  bundle_.reset();
  saved_.clear();
  path_.reset();
  pathOpen_ = false;
  pageTransform_ = GTransformAttribute();
  paint_.Reset();
  brush_.Reset();
  clip_.Reset();
}
