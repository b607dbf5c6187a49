#include "writers/fonts/GAngle.h"

#include <cmath>

namespace {

constexpr float kFullTurn = 360.0F;
constexpr float kRadiansPerDegree = 0.017453292F;

}  // namespace

void GAngle::Set(float degrees) {
  // Infinity or no number never comes into range by whole turns (subtracting turns one
  // by one would not end): it stands for no turn at all. The remainder of a finite value
  // is exact, however large the value.
  if (!std::isfinite(degrees)) {
    degrees_ = 0.0F;
    return;
  }
  degrees = std::fmod(degrees, kFullTurn);
  if (degrees < 0.0F) degrees += kFullTurn;
  // fmod of a tiny negative value may round back up to a full turn.
  degrees_ = degrees >= kFullTurn ? 0.0F : degrees;
}

float GAngle::Sine() const { return std::sin(degrees_ * kRadiansPerDegree); }

float GAngle::Cosine() const { return std::cos(degrees_ * kRadiansPerDegree); }
