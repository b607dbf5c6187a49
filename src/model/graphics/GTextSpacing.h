#pragma once

#include <cstdint>

#include "model/graphics/GSpacingStepper.h"

// Spreads extra horizontal space over the characters of a text run in whole device
// units: a character extra that every character receives and a break extra that only
// the break character receives, each from a stepper.
class GTextSpacing {
 public:
  GTextSpacing() = default;
  // With the endless flag the character stepper never runs out: its error, decrement,
  // count and reload become 1, 0, 1 and 1 and each call gives back the count it used.
  GTextSpacing(const GSpacingStepper& character, const GSpacingStepper& breakStepper, int32_t endless,
               int32_t combineMode);
  virtual ~GTextSpacing() = default;

  // 1 when either stepper has calls left and hands out something (a step or a decrement).
  int32_t IsActive() const;
  virtual int16_t NextCharacterExtra();
  // The break stepper's share, plus the character extra when the combine mode is 1.
  virtual int16_t NextBreakExtra();
  // The stepper's next share; 0 once it is exhausted. A count of 0 or below is exhausted.
  virtual int16_t Step(GSpacingStepper& stepper);

  const GSpacingStepper& CharacterStepper() const { return character_; }
  const GSpacingStepper& BreakStepper() const { return break_; }

 private:
  GSpacingStepper break_;
  GSpacingStepper character_;
  int32_t endless_ = 1;
  int32_t combineMode_ = 1;
};
