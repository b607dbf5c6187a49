/*
 * Spreads extra text spacing over characters and breaks with two independent error-carrying
 * steppers.
 */
#include "model/graphics/GTextSpacing.h"

namespace {

// A stepper with calls left still gives nothing if it has neither whole units nor a remainder to
// carry.
bool HandsOutSomething(const GSpacingStepper& stepper) {
  return stepper.count != 0 && (stepper.step != 0 || stepper.decrement != 0);
}

// 16-bit arithmetic wraps, as the stored fields do.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

GTextSpacing::GTextSpacing(const GSpacingStepper& character, const GSpacingStepper& breakStepper, int32_t endless,
                           int32_t combineMode)
    : break_(breakStepper), character_(character), endless_(endless), combineMode_(combineMode) {
  if (endless_ != 0) {
    // With error 1 and decrement 0 the error never drops to 0, so each call yields exactly the
    // step.
    character_.error = 1;
    character_.decrement = 0;
    character_.count = 1;
    character_.reload = 1;
  }
}

int32_t GTextSpacing::IsActive() const { return HandsOutSomething(character_) || HandsOutSomething(break_) ? 1 : 0; }

int16_t GTextSpacing::Step(GSpacingStepper& stepper) {
  if (stepper.count <= 0) return 0;
  int32_t share = stepper.step;
  stepper.error = Wrap16(stepper.error - stepper.decrement);
  // With step 2, error 1, decrement 1, reload 3 and count 3, the shares are 3, 2 and 2, which add
  // up to 7.
  if (stepper.error <= 0) {
    ++share;
    stepper.error = Wrap16(stepper.error + stepper.reload);
  }
  stepper.count = Wrap16(stepper.count - 1);
  return Wrap16(share);
}

int16_t GTextSpacing::NextCharacterExtra() {
  const int16_t share = Step(character_);
  // Step has just used up the single call; putting it back keeps the count at 1.
  if (endless_ != 0) character_.count = Wrap16(character_.count + 1);
  return share;
}

int16_t GTextSpacing::NextBreakExtra() {
  // In mode 1 a break also takes a character share, which moves the character stepper on.
  const int16_t characterShare = combineMode_ == 1 ? NextCharacterExtra() : 0;
  return Wrap16(characterShare + Step(break_));
}
