/*
 * Supplies the defaults of a provider: it opens nothing and stores only a version word, so a
 * derived class overrides just the openings that its capability word announces.
 */
#include "settings/providers/GProvider.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "pipeline/GOutputChannel.h"
#include "settings/providers/GDeviceSession.h"

bool GProvider::IsEquivalentTo(const MPersistentObject*) const { return false; }

std::unique_ptr<GDeviceSession> GProvider::OpenSession(GDriver*, const OLCString&, uint32_t, const OLWString&) {
  return nullptr;
}

std::unique_ptr<GOutputChannel> GProvider::OpenPort(pipeline::JobDriver*, const OLCString&, uint32_t,
                                                    const OLWString&) {
  return nullptr;
}

// With the word 0x10001, a request for 0x10000 passes and one for 0x10002 fails, as bit 1 is
// missing.
bool GProvider::Supports(uint32_t capability) { return (Capability() & capability) == capability; }

template <class Medium>
void GProvider::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

// The stored version is read and not judged: every version holds no fields.
template <class Medium>
void GProvider::RestoreOwnPart(Medium& medium) {
  // The word must still be read, so that whatever follows it in the medium is read from the right
  // place.
  uint32_t version = 0;
  static_cast<void>(model::ReadVersionWord(medium, version));
}

template class PersistablePart<GProvider, MPersistentObject>;
