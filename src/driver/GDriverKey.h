#pragma once

// Names the device that a driver object serves; the driver server compares keys to
// decide whether the object released last can serve a new call.
class GDriverKey {
 public:
  GDriverKey() = default;
  GDriverKey(const GDriverKey&) = default;
  GDriverKey& operator=(const GDriverKey&) = default;
  virtual ~GDriverKey();

  // The base knows no parts to compare: false.
  virtual bool IsEqual(const GDriverKey& other) const;
  // True when a driver object made for `other` can serve this key.
  virtual bool IsSameDevice(const GDriverKey& other) const = 0;
};
