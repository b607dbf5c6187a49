#pragma once

#include <cstdint>

#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"

class GCommand;
class GTransformAttribute;

// What the page filters that move page content share: they keep no merged state of
// their own and apply no attributes, they can scale pages, and they answer the scaling
// query with (0, 0) when the job asks for scaling mode 3. It is no persistable class of
// its own: each filter stores its peripheral part and then its own.
//
// A command reaches the filter's handler of its kind: the document start, a page start, a
// page end, the document end, the flush command, or the page's content (every other
// command). A page end, the document end and the flush are page content to a filter that
// does not handle them itself.
class GeometryFilter : public GPeripheral {
 public:
  // The scaling mode in which every scaling filter reports no scale.
  static constexpr int32_t kScalingSuppressed = 3;

  using GPeripheral::GPeripheral;
  GeometryFilter(const GeometryFilter& other) = default;

  // A null command passes as it is; any other goes to the handler of its kind.
  GCommandRef ExecuteCommand(const GCommandRef& command) final;
  void MergeCommandState(MPersistentObject* state) override;
  void ApplyChangedAttributes(const int32_t& stateId) override;
  bool CanScalePages() const override;

 protected:
  // The document start and a page start pass on as ReadDocumentStart and ReadPageStart
  // leave them, unless the filter handles them itself.
  virtual GCommandRef OnDocumentStart(const GCommandRef& command);
  virtual GCommandRef OnPageStart(const GCommandRef& command);
  virtual GCommandRef OnPageEnd(const GCommandRef& command) { return OnPageContent(command); }
  virtual GCommandRef OnDocumentEnd(const GCommandRef& command) { return OnPageContent(command); }
  virtual GCommandRef OnFlushDocument(const GCommandRef& command) { return OnPageContent(command); }
  virtual GCommandRef OnPageContent(const GCommandRef& command) = 0;
  // What the filter takes from the document start or a page start, changing it in place.
  virtual void ReadDocumentStart(GCommand& command) = 0;
  virtual void ReadPageStart(GCommand&) {}

  static bool ScalingSuppressed(const int32_t* mode) { return mode != nullptr && *mode == kScalingSuppressed; }
  // The transform composed into the command's state, which the command owns first.
  static void ComposeInto(GCommand& command, const GTransformAttribute& transform);
  // The page start followed by a null command whose graphic state holds the transform
  // (which the composite then owns); the page start is made an owned copy first.
  static GCommandRef WrapPageStart(GCommand* pageStart, GTransformAttribute* transform);
};
