/*
 * Checks at the document start whether two-sided letterhead printing applies, and turns pages at
 * their page start. StartDocumentFor weighs the driver's configuration against the document's
 * state, switches the filter on or off and, when on, rewrites the page order in that state.
 * TurnPage changes the orientation in the page's own state. Both work in place, so the command
 * returned is the one that came in.
 */
#include "pipeline/filters/marking/GLetterheadFilter.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GLetterheadFilter>, GLetterheadFilter::kClassId,
                                       "GLetterheadFilter");

constexpr int16_t kBackToFront = 1;
constexpr const char* kLetterhead = "Letterhead";

bool IsLetterhead(const GMedia* media) { return media != nullptr && media->MediaType() == kLetterhead; }

}  // namespace

GCommandRef GLetterheadFilter::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  switch (command->ClassId()) {
    case GDocumentStart::kClassId:
      StartDocumentFor(*command.Get());
      break;
    case GPageStart::kClassId:
      TurnPage(command->GetState());
      break;
    default:
      break;
  }
  return command;
}

void GLetterheadFilter::StartDocumentFor(GCommand& start) {
  MPersistentObject* state = start.GetState();
  driver_ = static_cast<GDocumentStart&>(start).GetDriver();
  MPersistentObject* configuration = driver_ == nullptr ? nullptr : driver_->GetConfiguration();
  GValueAttribute* pageOrder = AttributeAccess::Find<GValueAttribute>(state, attr::kPageOrder);
  // A missing duplex unit, duplex or page order value, or no driver at all, leaves the filter off,
  // while a missing straight paper path value counts as not set. A document already in
  // back-to-front order is left alone too.
  const bool switchOn = AttributeAccess::Value(configuration, attr::kDuplexUnit).value_or(0) != 0 &&
                        IsLetterhead(AttributeAccess::Find<GMedia>(state, attr::kPageMedia)) &&
                        AttributeAccess::Value(state, attr::kDuplex).value_or(0) != 0 &&
                        AttributeAccess::Value(state, attr::kStraightPaperPath).value_or(0) == 0 &&
                        pageOrder != nullptr && pageOrder->Value() != kBackToFront;
  if (!switchOn) {
    Disable();
    return;
  }
  pageOrder->SetValue(kBackToFront);
  Enable();
}

void GLetterheadFilter::TurnPage(MPersistentObject* state) {
  GValueAttribute* orientation = AttributeAccess::Find<GValueAttribute>(state, attr::kOrientation);
  if (orientation == nullptr) return;
  // Adds half a turn within 360 degrees: 90 becomes 270 and 270 becomes 90. Other angles stay as
  // they are. A second pass over the same state would undo the first.
  switch (orientation->Value()) {
    case 0: orientation->SetValue(180); break;
    case 90: orientation->SetValue(270); break;
    case 180: orientation->SetValue(0); break;
    case 270: orientation->SetValue(90); break;
    default: break;
  }
}
