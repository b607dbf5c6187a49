#pragma once

#include <cstdint>

class MPersistentObject;

// The class ids of the output writers a printer's page-description device can be. The UI
// tells them apart by derivation, in this order, since a later writer may be built on an
// earlier one.
namespace writers {

inline constexpr uint16_t kPclXlWriterClassId = 767;       // GCheetah
inline constexpr uint16_t kPcl5WriterClassId = 788;        // GPcl5e
inline constexpr uint16_t kPostScriptWriterClassId = 768;  // GPostScript

// The first of the three class ids the device derives from, in the order PCL XL, PCL 5,
// PostScript; 0 for a null device or one that is none of them.
uint16_t WriterClassOf(const MPersistentObject* device);

}  // namespace writers
