/*
 * Sorts commands by class id and hands them to the virtual handlers that the page filters
 * override. By default the document start and page starts are read and passed on unchanged as
 * references. ComposeInto and WrapPageStart are the two ways a filter puts its transform into the
 * stream: into a command's own state, or as a separate command after the page start.
 */
#include "pipeline/filters/geometry/GeometryFilter.h"

#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/geometry/CommandStateEdit.h"
#include "pipeline/filters/geometry/FilterState.h"

GCommandRef GeometryFilter::ExecuteCommand(const GCommandRef& command) {
  // The handlers dereference the command without a test of their own, so null has to stop here.
  if (!command) return command;
  switch (command->ClassId()) {
    case GDocumentStart::kClassId: return OnDocumentStart(command);
    case GPageStart::kClassId: return OnPageStart(command);
    case GPageEnd::kClassId: return OnPageEnd(command);
    case GDocumentEnd::kClassId: return OnDocumentEnd(command);
    case GDocumentCommand::kFlushClassId: return OnFlushDocument(command);
    default: return OnPageContent(command);
  }
}

void GeometryFilter::MergeCommandState(MPersistentObject*) {}

void GeometryFilter::ApplyChangedAttributes(const int32_t&) {}

bool GeometryFilter::CanScalePages() const { return true; }

GCommandRef GeometryFilter::OnDocumentStart(const GCommandRef& command) {
  ReadDocumentStart(*command.Get());
  return command;
}

GCommandRef GeometryFilter::OnPageStart(const GCommandRef& command) {
  ReadPageStart(*command.Get());
  return command;
}

void GeometryFilter::ComposeInto(GCommand& command, const GTransformAttribute& transform) {
  // The result is dropped on purpose: the page start code adds a transform when composing finds
  // none, but content is left without one.
  CommandStateEdit edit(command);
  (void)geometry::ComposeTransformIn(edit.State(), transform);
}

// The transform has to come from new and belongs to the bundle afterwards.
GCommandRef GeometryFilter::WrapPageStart(GCommand* pageStart, GTransformAttribute* transform) {
  auto* bundle = new GGraphicBundle();
  bundle->Add(transform);
  GCommandRef composite(new GCommandComposite());
  pageStart->MakeOwnedCopy();
  // The page start goes in first, so that the transform follows it in the composite.
  composite->Add(pageStart);
  composite->Add(new GNullCommand(bundle, 0));
  return composite;
}
