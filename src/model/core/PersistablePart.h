#pragma once

#include <cstdint>

class OLBinaryFile;
class OLInStream;
class OLOutStream;

// Stores and restores a class of the model as its base's part followed by its own part,
// and answers IsDerivedFrom with its own class id on top of the base's. Derived names its
// class id (kClassId) and writes its own part once, as the member templates
// SaveOwnPart(Medium&) const and RestoreOwnPart(Medium&) over the stream and the binary
// file; it befriends this class when they are private. Abstract classes derive from this
// directly, concrete ones through Persistable.
//
// The four storage members are defined in PersistablePartImp.h, which only Derived's own
// .cpp includes, next to its own part and one explicit instantiation of this class.
// Derived's header ends with the matching `extern template class` declaration: a derived
// class's .cpp also includes PersistablePartImp.h and calls its base's part, and without
// that declaration it would instantiate the base's part itself, needing the base's own-part
// templates, which exist only in the base's .cpp (and may be inlined away there).
template <class Derived, class Base>
class PersistablePart : public Base {
 public:
  using Base::Base;

  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == Derived::kClassId || Base::IsDerivedFrom(classId);
  }

  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
};
