#include "pipeline/commands/GPageStart.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPageStart>, GPageStart::kClassId, "GPageStart");

}  // namespace

GPageStart* GPageStart::CreateSameKind() const { return new GPageStart(); }

GPageStart* GPageStart::CreateCopy() const { return new GPageStart(*this); }

uint16_t GPageStart::ClassId() const { return kClassId; }

uint16_t GPageStart::Execute(GPeripheral* peripheral) { return peripheral == nullptr ? 0 : peripheral->StartPage(this); }
