#pragma once

// An angle in degrees, kept within [0, 360): every assignment brings the value into that
// range by whole turns, so two angles that point the same way hold the same value.
class GAngle {
 public:
  GAngle() = default;
  explicit GAngle(float degrees) { Set(degrees); }

  GAngle& operator=(float degrees) {
    Set(degrees);
    return *this;
  }
  void Set(float degrees);

  float Value() const { return degrees_; }
  float Sine() const;
  float Cosine() const;

  bool operator==(const GAngle& other) const = default;

 private:
  float degrees_ = 0.0F;
};
