/*
 * Implements the storage, comparison and component arithmetic of a four-byte colour. Each
 * arithmetic operator passes one of four byte functions to Combine or CombineFromLeft, which run
 * it on red, green and blue and write the results through SetComponents. The compound operators
 * change the colour in place, while the free ones work on a copy made by a Combined overload.
 */
#include "model/colour/GRGBColor.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRGBColor>, GRGBColor::kClassId, "GRGBColor");

// Version and the four bytes.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 4;

// The operands widen to int and the cast keeps the low eight bits, so sums wrap instead of
// saturating: 200 + 100 = 300 becomes 44.
uint8_t AddBytes(uint8_t left, uint8_t right) { return static_cast<uint8_t>(left + right); }
// A negative difference wraps upward: 10 - 20 = -10 becomes 246.
uint8_t SubtractBytes(uint8_t left, uint8_t right) { return static_cast<uint8_t>(left - right); }
// 20 * 20 = 400 keeps its low byte, 144.
uint8_t MultiplyBytes(uint8_t left, uint8_t right) { return static_cast<uint8_t>(left * right); }
uint8_t DivideBytes(uint8_t left, uint8_t right) {
  // The zero test has to come first, since integer division by zero is undefined. Other quotients
  // truncate: 200 / 3 gives 66.
  return right == 0 ? GRGBColor::kOpaque : static_cast<uint8_t>(left / right);
}

// The left operand arrives by value, so Combine changes a private copy and the caller's colour
// stays as it was.
GRGBColor Combined(GRGBColor left, const GRGBColor& right, GRGBColor::ByteOperation operation) {
  return left.Combine(right, operation);
}

GRGBColor Combined(GRGBColor left, uint8_t right, GRGBColor::ByteOperation operation) {
  return left.Combine(right, operation);
}

// Here the colour on the right is the copy, and the scalar stays the left operand: 255 - colour
// inverts each component, while colour - 255 adds 1 modulo 256.
GRGBColor Combined(uint8_t left, GRGBColor right, GRGBColor::ByteOperation operation) {
  return right.CombineFromLeft(left, operation);
}

}  // namespace

uint32_t GRGBColor::StoredSize() const { return GColor::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GRGBColor::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // This order is the stored layout. A byte added here also has to be added to RestoreOwnPart and
  // kOwnPartBytes.
  for (uint8_t byte : {red_, green_, blue_, alpha_}) model::WriteField<unsigned char>(medium, byte);
}

template <class Medium>
void GRGBColor::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The bytes are gathered before any is applied, so a read that fails on the third one leaves the
  // present colour unchanged.
  unsigned char bytes[4] = {};
  for (unsigned char& byte : bytes) {
    if (!model::ReadField(medium, byte)) return;
  }
  SetComponents(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool GRGBColor::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* color = dynamic_cast<const GRGBColor*>(other);
  return color != nullptr && color->red_ == red_ && color->green_ == green_ && color->blue_ == blue_ &&
         color->alpha_ == alpha_;
}

GRGBColor& GRGBColor::ToRGB(GRGBColor& out) const {
  out = *this;
  return out;
}

void GRGBColor::GetComponents(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const {
  red = red_;
  green = green_;
  blue = blue_;
  alpha = alpha_;
}

void GRGBColor::SetComponents(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  red_ = red;
  green_ = green;
  blue_ = blue;
  // Alpha goes through the virtual SetAlpha, so an override in a derived class also takes effect
  // for restores and arithmetic.
  SetAlpha(alpha);
}

GRGBTriple GRGBColor::Negated() const {
  // Zero minus the value, modulo 256: 1 becomes 255, while 0 and 128 stay as they are.
  return GRGBTriple(SubtractBytes(0, red_), SubtractBytes(0, green_), SubtractBytes(0, blue_));
}

GRGBColor& GRGBColor::Combine(const GRGBColor& other, ByteOperation operation) {
  // All three results are computed before any is stored, so other may be this same colour: c -= c
  // gives 0, 0, 0 and alpha 255.
  SetComponents(operation(red_, other.red_), operation(green_, other.green_), operation(blue_, other.blue_), kOpaque);
  return *this;
}

GRGBColor& GRGBColor::Combine(uint8_t scalar, ByteOperation operation) {
  SetComponents(operation(red_, scalar), operation(green_, scalar), operation(blue_, scalar), kOpaque);
  return *this;
}

GRGBColor& GRGBColor::CombineFromLeft(uint8_t scalar, ByteOperation operation) {
  // The operand order is the reverse of Combine's: scalar 100 and red 30 subtract to 70 here, but
  // to 186 there.
  SetComponents(operation(scalar, red_), operation(scalar, green_), operation(scalar, blue_), kOpaque);
  return *this;
}

GRGBColor& GRGBColor::operator+=(const GRGBColor& other) { return Combine(other, &AddBytes); }
GRGBColor& GRGBColor::operator-=(const GRGBColor& other) { return Combine(other, &SubtractBytes); }
GRGBColor& GRGBColor::operator*=(const GRGBColor& other) { return Combine(other, &MultiplyBytes); }
GRGBColor& GRGBColor::operator/=(const GRGBColor& other) { return Combine(other, &DivideBytes); }
// An int argument narrows to a byte before the call, so adding 256 adds 0 and still sets alpha to
// 255.
GRGBColor& GRGBColor::operator+=(uint8_t scalar) { return Combine(scalar, &AddBytes); }
GRGBColor& GRGBColor::operator-=(uint8_t scalar) { return Combine(scalar, &SubtractBytes); }
GRGBColor& GRGBColor::operator*=(uint8_t scalar) { return Combine(scalar, &MultiplyBytes); }
GRGBColor& GRGBColor::operator/=(uint8_t scalar) { return Combine(scalar, &DivideBytes); }

GRGBColor operator+(const GRGBColor& left, const GRGBColor& right) { return Combined(left, right, &AddBytes); }
GRGBColor operator-(const GRGBColor& left, const GRGBColor& right) { return Combined(left, right, &SubtractBytes); }
GRGBColor operator*(const GRGBColor& left, const GRGBColor& right) { return Combined(left, right, &MultiplyBytes); }
GRGBColor operator/(const GRGBColor& left, const GRGBColor& right) { return Combined(left, right, &DivideBytes); }
GRGBColor operator+(const GRGBColor& left, uint8_t right) { return Combined(left, right, &AddBytes); }
GRGBColor operator-(const GRGBColor& left, uint8_t right) { return Combined(left, right, &SubtractBytes); }
GRGBColor operator*(const GRGBColor& left, uint8_t right) { return Combined(left, right, &MultiplyBytes); }
GRGBColor operator/(const GRGBColor& left, uint8_t right) { return Combined(left, right, &DivideBytes); }
GRGBColor operator+(uint8_t left, const GRGBColor& right) { return Combined(left, right, &AddBytes); }
GRGBColor operator-(uint8_t left, const GRGBColor& right) { return Combined(left, right, &SubtractBytes); }
GRGBColor operator*(uint8_t left, const GRGBColor& right) { return Combined(left, right, &MultiplyBytes); }
GRGBColor operator/(uint8_t left, const GRGBColor& right) { return Combined(left, right, &DivideBytes); }

template class PersistablePart<GRGBColor, GColor>;
