#pragma once

#include <cstdint>
#include <optional>

class MPersistentObject;

namespace pipeline {

// The copies of a job as its command states carry them, and the one place that says what
// they mean. The job driver decides them once, from the document's copies and collation
// (Decide): the sets of the whole document the printer is to make (JobCopies) or the
// copies it is to make of each page (PageCopies). A page filter that makes copies on the
// host takes them over and leaves the printer one of each (LeaveOneToPrinter,
// TakeOfPage); the manual-duplex filter, which repeats the document by hand, marks the
// job's sets as made on the host. The writers and the job header ask the printer for what
// the states still carry.
class CopyCounts {
 public:
  // The job driver's decision: `copies` sets of the whole document, or `copies` of each
  // page. Sets the job state's JobCopies and the page state's PageCopies (when there is a
  // page state), adding them when missing.
  static void Decide(MPersistentObject* jobState, MPersistentObject* pageState, int16_t copies, bool wholeJob);

  // The copies the document asked for (Copies); none when the state carries none.
  [[nodiscard]] static std::optional<int32_t> Requested(const MPersistentObject* state);
  // The sets of the whole document the printer is to make; none when unset.
  [[nodiscard]] static std::optional<int32_t> OfJob(const MPersistentObject* state);
  // The copies the printer is to make of each page; none when unset.
  [[nodiscard]] static std::optional<int32_t> OfPage(const MPersistentObject* state);

  // True when the job's sets are made on the host, so the printer is asked for none.
  [[nodiscard]] static bool SetsMadeOnHost(const MPersistentObject* state);
  static void MarkSetsMadeOnHost(MPersistentObject* state);
  // The sets are the printer's again, when the state says they were made on the host.
  static void ClearSetsMadeOnHost(MPersistentObject* state);

  // The host makes the copies (whole sets when `wholeSets`): the document's copies, the
  // sets (when whole) and the pages' copies the state carries are set to one.
  static void LeaveOneToPrinter(MPersistentObject* state, bool wholeSets);
  // The page's copies when the state carries them; above one they are taken over by the
  // host, and the state asks the printer for one.
  [[nodiscard]] static std::optional<int32_t> TakeOfPage(MPersistentObject* state);
};

}  // namespace pipeline
