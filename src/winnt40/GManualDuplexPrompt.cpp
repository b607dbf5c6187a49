/*
 * Decides whether the user must be asked to turn the paper by hand. IsWanted first checks that the
 * job needs a second side, then asks DuplexUnitPrintsIt whether the hardware can do it alone. That
 * answer depends on media type, paper path, duplex unit and the size actually printed, which
 * PrintedSizeCode works out and IsDuplexableSizeCode tests.
 */
#include "winnt40/GManualDuplexPrompt.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

// Codes are compared as unsigned, so a negative one counts as large: -1 becomes 65535.
uint16_t CodeOf(std::optional<int16_t> value) { return static_cast<uint16_t>(value.value_or(0)); }

}  // namespace

bool GManualDuplexPrompt::IsWanted(GDriver& driver, MPersistentObject* settings, int32_t pagesEnded,
                                   int32_t nUpCount) {
  // Only the presence of the attribute counts here; its value is not read.
  if (settings == nullptr || settings->FindById(attr::kManualDuplexActive) == nullptr) return false;
  const bool booklet = AttributeAccess::Value(settings, attr::kBookletPrintingChoice).value_or(0) != 0;
  // A booklet skips the page count.
  if (!booklet && !FillsMoreThanOneSide(pagesEnded, nUpCount)) return false;
  return !DuplexUnitPrintsIt(driver, settings);
}

bool GManualDuplexPrompt::FillsMoreThanOneSide(int32_t pagesEnded, int32_t nUpCount) {
  // A count of 0 is taken as one page per side. With 4 pages per side, 4 pages fill one side and
  // give false, while 5 give true.
  const int32_t pagesPerSide = nUpCount == 0 ? 1 : nUpCount;
  return pagesEnded > 1 && pagesEnded > pagesPerSide;
}

bool GManualDuplexPrompt::DuplexUnitPrintsIt(GDriver& driver, MPersistentObject* settings) {
  const OLCString* mediaType = AttributeAccess::String(settings, attr::kMediaType);
  // A missing media type is asked about as an empty string.
  if (driver.IsDuplexableMedia(mediaType != nullptr ? *mediaType : OLCString()) == 0) return false;
  if (AttributeAccess::Value(settings, attr::kStraightPaperPath).value_or(0) != 0) return false;
  if (AttributeAccess::Value(settings, attr::kDuplexUnit).value_or(0) != 1) return false;
  return IsDuplexableSizeCode(driver, settings, PrintedSizeCode(driver, settings));
}

bool GManualDuplexPrompt::IsDuplexableSizeCode(GDriver& driver, MPersistentObject* settings, uint16_t code) {
  MPersistentObject* duplexMedia =
      driver.GetConfiguration() == nullptr ? nullptr : driver.GetConfiguration()->FindById(attr::kDuplexMediaList);
  if (GSettingsLookup::ListHolds(duplexMedia, static_cast<int16_t>(code))) return true;
  // The driver is asked only about codes from kFirstCustomCode up; a lower code must be in the
  // configuration's list.
  return code >= kFirstCustomCode && driver.IsDuplexableSize(static_cast<int16_t>(code), settings) == 1;
}

uint16_t GManualDuplexPrompt::PrintedSizeCode(GDriver& driver, MPersistentObject* settings) {
  const int16_t paperSize = AttributeAccess::Value(settings, attr::kPaperSize).value_or(0);
  // When the page is fitted to another size, the target size is the one that reaches the duplex
  // unit, so it replaces the paper size. A missing target counts as 0.
  const bool fitted =
      AttributeAccess::Value(settings, attr::kFitToOtherSizeChoice).value_or(0) != 0 ||
      std::find(std::begin(kFittedPaperSizes), std::end(kFittedPaperSizes), paperSize) != std::end(kFittedPaperSizes);
  const uint16_t code =
      fitted ? CodeOf(AttributeAccess::Value(settings, attr::kTargetSizeChoice)) : static_cast<uint16_t>(paperSize);
  if (code <= kFormCodeLimit) return code;
  // Codes above the limit are translated by the driver first, so the duplex test sees the
  // translated code.
  return static_cast<uint16_t>(driver.TranslateMediaCode(settings, static_cast<int16_t>(code)));
}
