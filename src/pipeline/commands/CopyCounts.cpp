/*
 * Keeps the copy counts as numbers in the command state passed in and holds nothing itself, so a
 * reader sees whatever the last writer left there.
 */
#include "pipeline/commands/CopyCounts.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"

namespace pipeline {

// With 3 copies, a whole job gets 3 sets of 1 per page, otherwise 1 set of 3, so the counts still
// multiply to 3.
void CopyCounts::Decide(MPersistentObject* jobState, MPersistentObject* pageState, int16_t copies, bool wholeJob) {
  AttributeAccess::SetOrAddValue(jobState, attr::kJobCopies, wholeJob ? copies : int16_t{1});
  AttributeAccess::SetOrAddValue(pageState, attr::kPageCopies, wholeJob ? int16_t{1} : copies);
}

std::optional<int32_t> CopyCounts::Requested(const MPersistentObject* state) {
  return AttributeAccess::Number(state, attr::kCopies);
}

std::optional<int32_t> CopyCounts::OfJob(const MPersistentObject* state) {
  return AttributeAccess::Number(state, attr::kJobCopies);
}

std::optional<int32_t> CopyCounts::OfPage(const MPersistentObject* state) {
  return AttributeAccess::Number(state, attr::kPageCopies);
}

// A state without the number compares unequal to 1 and gives false.
bool CopyCounts::SetsMadeOnHost(const MPersistentObject* state) {
  return AttributeAccess::Number(state, attr::kHostCopies) == 1;
}

void CopyCounts::MarkSetsMadeOnHost(MPersistentObject* state) {
  AttributeAccess::SetOrAddValue(state, attr::kHostCopies, 1);
}

void CopyCounts::ClearSetsMadeOnHost(MPersistentObject* state) {
  (void)AttributeAccess::SetValue(state, attr::kHostCopies, 0);
}

// Only the sets are written even where the state had none; the other two counts must already be
// present.
void CopyCounts::LeaveOneToPrinter(MPersistentObject* state, bool wholeSets) {
  if (Requested(state)) AttributeAccess::SetOrAddValue(state, attr::kCopies, 1);
  if (wholeSets) AttributeAccess::SetOrAddValue(state, attr::kJobCopies, 1);
  if (OfPage(state)) AttributeAccess::SetOrAddValue(state, attr::kPageCopies, 1);
}

std::optional<int32_t> CopyCounts::TakeOfPage(MPersistentObject* state) {
  const std::optional<int32_t> copies = OfPage(state);
  // Compared as unsigned 16 bits: 0 and 1 stay as they are, while -1 counts as 65535 and is reset.
  // The caller still gets the number read beforehand.
  if (copies && static_cast<uint16_t>(*copies) > 1) AttributeAccess::SetOrAddValue(state, attr::kPageCopies, 1);
  return copies;
}

}  // namespace pipeline
