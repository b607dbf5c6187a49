#pragma once

#include <type_traits>

#include "model/core/PersistablePart.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

// The storage members of PersistablePart. A persistable class's .cpp includes this and
// ends with `template class PersistablePart<Derived, Base>;`, so that they are compiled
// once, where the class's own part is defined.

template <class Derived, class Base>
void PersistablePart<Derived, Base>::SaveToStream(OLOutStream& stream) const {
  // A class that forgot its own part would inherit its base's and store the base's fields
  // twice, so the own part must be declared in the class itself.
  static_assert(std::is_same_v<decltype(&Derived::template SaveOwnPart<OLOutStream>),
                               void (Derived::*)(OLOutStream&) const> &&
                    std::is_same_v<decltype(&Derived::template RestoreOwnPart<OLInStream>),
                                   void (Derived::*)(OLInStream&)>,
                "a persistable class declares SaveOwnPart and RestoreOwnPart itself");
  Base::SaveToStream(stream);
  static_cast<const Derived&>(*this).SaveOwnPart(stream);
}

template <class Derived, class Base>
void PersistablePart<Derived, Base>::SaveToFile(OLBinaryFile& file) const {
  Base::SaveToFile(file);
  static_cast<const Derived&>(*this).SaveOwnPart(file);
}

template <class Derived, class Base>
void PersistablePart<Derived, Base>::RestoreFromStream(OLInStream& stream) {
  Base::RestoreFromStream(stream);
  static_cast<Derived&>(*this).RestoreOwnPart(stream);
}

template <class Derived, class Base>
void PersistablePart<Derived, Base>::RestoreFromFile(OLBinaryFile& file) {
  Base::RestoreFromFile(file);
  static_cast<Derived&>(*this).RestoreOwnPart(file);
}
