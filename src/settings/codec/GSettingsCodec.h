#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class GAttributeComposite;
class GByteInStream;
class GByteOutStream;
class MPersistentObject;

// Writes a tree of settings attributes as a compact stream (a type byte, a version, an id and
// the bare values of each object) and rebuilds it against a template: the driver's default
// settings. Ids the stream lacks are filled from the template; ids the template lacks are
// dropped. Form 0 writes versions and ids as 16 bits, form 1 as 32 bits.
class GSettingsCodec {
 public:
  // Makes the driver's default document settings, from which the template is built. Until
  // the driver's configuration is within reach, the quick-set list (375) against which
  // stored quick-set pools are read is also taken from what this gives.
  using DocumentSettingsFactory = std::function<std::unique_ptr<GAttributeComposite>()>;

  static constexpr int kForm16 = 0;
  static constexpr int kForm32 = 1;

  GSettingsCodec();
  GSettingsCodec(const GSettingsCodec&) = delete;
  GSettingsCodec& operator=(const GSettingsCodec&) = delete;
  ~GSettingsCodec();

  // True when every object of the tree had a record type. An object without one ends the
  // writing of each enclosing container, each still closed properly. False with nothing
  // written for a mode other than 0 or 1 or a tree that is no container.
  [[nodiscard]] bool Encode(const MPersistentObject& tree, GByteOutStream& stream, int mode);
  // The rebuilt tree, or null for a mode other than 0 or 1, a stream that does not begin with
  // the 20 marker bytes, or a top-level record that cannot be rebuilt.
  [[nodiscard]] std::unique_ptr<MPersistentObject> Decode(GByteInStream& stream, const DocumentSettingsFactory& defaults,
                                                          int mode);
  // Drops the template; the next decode builds it again.
  void Reset();

 private:
  void BuildTemplate(const DocumentSettingsFactory& defaults);

  bool form16_ = true;
  std::unique_ptr<GAttributeComposite> template_;
};
