#pragma once

#include <cstdint>

#include "model/colour/GColor.h"
#include "model/colour/GRGBTriple.h"
#include "model/core/Persistable.h"

// A colour of red, green, blue and alpha bytes. Arithmetic works on red, green and blue
// modulo 256 and gives every result alpha 255. Dividing by 0 gives 255 in that
// component (the largest byte, where the quotient grows without bound), so no division
// ever faults.
class GRGBColor : public Persistable<GRGBColor, GColor> {
 public:
  static constexpr uint16_t kClassId = 53;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint8_t kOpaque = 255;

  GRGBColor() = default;
  GRGBColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
  GRGBColor(const GRGBTriple& triple, uint8_t alpha)
      : GRGBColor(triple.Red(), triple.Green(), triple.Blue(), alpha) {}
  GRGBColor(const GRGBColor& other) = default;
  GRGBColor& operator=(const GRGBColor& other) = default;

  uint32_t StoredSize() const override;
  // Same class and the same four bytes; the id is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  void SetAlpha(uint8_t alpha) override { alpha_ = alpha; }
  uint8_t Alpha() const override { return alpha_; }
  GRGBColor& ToRGB(GRGBColor& out) const override;

  uint8_t Red() const { return red_; }
  uint8_t Green() const { return green_; }
  uint8_t Blue() const { return blue_; }
  void SetRed(uint8_t red) { red_ = red; }
  void SetGreen(uint8_t green) { green_ = green; }
  void SetBlue(uint8_t blue) { blue_ = blue; }
  void GetComponents(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const;
  void SetComponents(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // The two's-complement negation of each of red, green and blue.
  GRGBTriple Negated() const;

  GRGBColor& operator+=(const GRGBColor& other);
  GRGBColor& operator-=(const GRGBColor& other);
  GRGBColor& operator*=(const GRGBColor& other);
  GRGBColor& operator/=(const GRGBColor& other);
  GRGBColor& operator+=(uint8_t scalar);
  GRGBColor& operator-=(uint8_t scalar);
  GRGBColor& operator*=(uint8_t scalar);
  GRGBColor& operator/=(uint8_t scalar);

  using ByteOperation = uint8_t (*)(uint8_t left, uint8_t right);
  // Each of red, green and blue becomes operation(own, other's); alpha becomes 255.
  GRGBColor& Combine(const GRGBColor& other, ByteOperation operation);
  GRGBColor& Combine(uint8_t scalar, ByteOperation operation);
  // Each of red, green and blue becomes operation(scalar, own); alpha becomes 255.
  GRGBColor& CombineFromLeft(uint8_t scalar, ByteOperation operation);

 private:
  friend class PersistablePart<GRGBColor, GColor>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  uint8_t red_ = 0;
  uint8_t green_ = 0;
  uint8_t blue_ = 0;
  uint8_t alpha_ = 0;
};

GRGBColor operator+(const GRGBColor& left, const GRGBColor& right);
GRGBColor operator-(const GRGBColor& left, const GRGBColor& right);
GRGBColor operator*(const GRGBColor& left, const GRGBColor& right);
GRGBColor operator/(const GRGBColor& left, const GRGBColor& right);
GRGBColor operator+(const GRGBColor& left, uint8_t right);
GRGBColor operator-(const GRGBColor& left, uint8_t right);
GRGBColor operator*(const GRGBColor& left, uint8_t right);
GRGBColor operator/(const GRGBColor& left, uint8_t right);
GRGBColor operator+(uint8_t left, const GRGBColor& right);
GRGBColor operator-(uint8_t left, const GRGBColor& right);
GRGBColor operator*(uint8_t left, const GRGBColor& right);
GRGBColor operator/(uint8_t left, const GRGBColor& right);

extern template class PersistablePart<GRGBColor, GColor>;
