#include "pipeline/commands/GPageEnd.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPageEnd>, GPageEnd::kClassId, "GPageEnd");

}  // namespace

GPageEnd* GPageEnd::CreateSameKind() const { return new GPageEnd(); }

GPageEnd* GPageEnd::CreateCopy() const { return new GPageEnd(*this); }

uint16_t GPageEnd::ClassId() const { return kClassId; }

uint16_t GPageEnd::Execute(GPeripheral* peripheral) { return peripheral == nullptr ? 0 : peripheral->EndPage(this); }
