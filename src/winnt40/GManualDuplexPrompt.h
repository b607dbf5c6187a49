#pragma once

#include <cstdint>

class GDriver;
class MPersistentObject;

// Whether a finished document asks the user to turn its printed sheets over and feed them
// again. Asked at the end of a document whose settings hold ManualDuplexActive: the prompt
// is wanted for a booklet, or when the pages printed fill more than one sheet side (more
// pages than the n-up count puts on one side). It is withdrawn when the printer's duplex
// unit prints the job on both sides by itself: a media type it can duplex, no straight
// paper path, the unit installed, and a paper size it takes.
class GManualDuplexPrompt {
 public:
  // Paper sizes printed fitted onto the target size: the target size decides.
  static constexpr int16_t kFittedPaperSizes[] = {21, 22, 39, 44};
  // Codes from this one on are custom sizes; above kFormCodeLimit a code names a form
  // and is translated into the model's own code first.
  static constexpr uint16_t kFirstCustomCode = 0x4000;
  static constexpr uint16_t kFormCodeLimit = 0x4000;

  [[nodiscard]] static bool IsWanted(GDriver& driver, MPersistentObject* settings, int32_t pagesEnded,
                                     int32_t nUpCount);

 private:
  [[nodiscard]] static bool FillsMoreThanOneSide(int32_t pagesEnded, int32_t nUpCount);
  [[nodiscard]] static bool DuplexUnitPrintsIt(GDriver& driver, MPersistentObject* settings);
  [[nodiscard]] static bool IsDuplexableSizeCode(GDriver& driver, MPersistentObject* settings, uint16_t code);
  // The size the job is printed on: the target size of a fitted job, else the paper size.
  [[nodiscard]] static uint16_t PrintedSizeCode(GDriver& driver, MPersistentObject* settings);
};
