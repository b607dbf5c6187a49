/*
 * Sends a job's commands through two child devices that the printer finds by id and holds as plain
 * pointers. ExecuteCommand chooses a frame by command class: a document start visits the PJL
 * device and then the page-description device, while document end, abort and page end visit them
 * in reverse. Each step hands its resulting command to the next, so later steps receive an error
 * command made early. Proxies inserted at document start are removed at document end or abort.
 */
#include "pipeline/peripherals/GPrinter.h"

#include <memory>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommand.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPrinter>, GPrinter::kClassId, "GPrinter");

constexpr int32_t kPrinterAddOnListId = 0;

void DeleteIfUnheld(MPersistentObject* object) {
  if (object != nullptr && object->RefCount() < 0) delete object;
}

// Add and WithoutJobName rely on this test for their static_cast, so the class id must keep naming
// a kind of GPeripheral.
bool IsPageDescriptionDevice(const MPersistentObject* object) {
  return object != nullptr && object->IsDerivedFrom(GPrinter::kPageDescriptionDeviceClassId);
}

GPeripheral* FindPeripheral(MPersistentObject* root, int32_t id) {
  return dynamic_cast<GPeripheral*>(root->FindById(id));
}

// A status other than 0 turns the command into an error command, which travels on.
GCommandRef WrappedOnError(GCommandRef command, uint16_t status) {
  if (status == 0) return command;
  return GCommandRef(new GErrorCommand(status, command.Get(), 0));
}

GCommandRef ApplyThenPass(GPeripheral* device, GCommandRef command, int32_t stateId) {
  if (device == nullptr) return command;
  device->ApplyChangedAttributes(stateId);
  return GCommandRef(device->PutCommand(command.Get()));
}

GCommandRef PassOnly(GPeripheral* device, GCommandRef command) {
  if (device == nullptr) return command;
  return GCommandRef(device->PutCommand(command.Get()));
}

void InsertProxies(GPeripheral* device) {
  if (device != nullptr) device->InsertAddOnProxies();
}

void RemoveProxies(GPeripheral* device) {
  if (device != nullptr) device->RemoveAddOnProxies();
}

}  // namespace

GPrinter::GPrinter() : GPrinter(0) {}

// Inside a constructor this call resolves to GPrinter's own ChildChanged, which builds the
// attribute set and the shared states before first use.
GPrinter::GPrinter(const int32_t& id) : Persistable(id) { ChildChanged(this); }

GPrinter::GPrinter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                   const int32_t& id)
    : Persistable(name, defaultState, attributes, id, kPrinterAddOnListId, kNoAddOnType, kNoAddOnProxies) {
  ChildChanged(this);
}

GPrinter::GPrinter(const GPrinter& other)
    : Persistable(other),
      printerMode_(other.printerMode_),
      pjlDevice_(other.pjlDevice_),
      pdlDevice_(other.pdlDevice_) {}

GPrinter::~GPrinter() {
  // The pointers do not own the devices, so they are cleared and nothing is deleted through them.
  pjlDevice_ = nullptr;
  pdlDevice_ = nullptr;
}

// The two words are the version and the printer mode written by SaveOwnPart, so a field added
// there must be counted here too.
uint32_t GPrinter::StoredSize() const { return GPeripheralComposite::StoredSize() + 2 * model::kWordBytes; }

template <class Medium>
void GPrinter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, printerMode_);
}

// Device pointers are not stored, so they are looked up again after the mode is read. A version
// that ReadVersion rejects leaves the mode and both pointers as they were.
template <class Medium>
void GPrinter::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t mode = 0;
  if (model::ReadField(medium, mode)) printerMode_ = mode;
  LocateDevices();
}

bool GPrinter::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* printer = dynamic_cast<const GPrinter*>(other);
  return printer != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other) &&
         printer->printerMode_ == printerMode_;
}

void GPrinter::Add(MPersistentObject* object) {
  if (IsPageDescriptionDevice(object)) {
    auto* device = static_cast<GPeripheral*>(object);
    if (MPersistentObject* state = device->GetCurrentState()) {
      state->Add(new GStringAttribute(device->GetName(), attr::kJobName));
    }
  }
  GPeripheralComposite::Add(object);
}

// The three removal methods pass what the base class took out through here; null comes back as
// null. If the device shares the printer's current state, the name disappears from that state as
// well.
MPersistentObject* GPrinter::WithoutJobName(MPersistentObject* removed) {
  if (IsPageDescriptionDevice(removed)) {
    if (MPersistentObject* state = static_cast<GPeripheral*>(removed)->GetCurrentState()) {
      DeleteIfUnheld(state->RemoveById(attr::kJobName));
    }
  }
  return removed;
}

MPersistentObject* GPrinter::Remove(const MPersistentObject* object) {
  return WithoutJobName(GPeripheralComposite::Remove(object));
}

MPersistentObject* GPrinter::RemoveById(const int32_t& id) {
  return WithoutJobName(GPeripheralComposite::RemoveById(id));
}

MPersistentObject* GPrinter::RemoveByClassId(const uint16_t& classId) {
  return WithoutJobName(GPeripheralComposite::RemoveByClassId(classId));
}

GCommand* GPrinter::PutCommand(GCommand* command) { return GPeripheral::PutCommand(command); }

void GPrinter::ApplyChangedAttributes(const int32_t&) {}

GCommandRef GPrinter::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  MPersistentObject* state = command->GetState();
  // A command without a state counts as state id 0. The document start still applies attributes
  // with that id, while document end and page end then skip both devices.
  const int32_t stateId = state == nullptr ? 0 : state->Id();
  switch (command->ClassId()) {
    case GDocumentStart::kClassId:
      return FrameDocumentStart(command, stateId);
    case GDocumentEnd::kClassId:
      return FrameDocumentEnd(command, stateId);
    case GJobAbort::kClassId:
      return FrameJobAbort(command);
    case GPageEnd::kClassId:
      return FramePageEnd(command, stateId);
    default:
      return ExecuteOnPageDevice(command, stateId);
  }
}

// The channel is opened before either device sees the command, and the PJL device comes first so
// that its header precedes the page data. If opening fails, an error command is passed on in place
// of the document start.
GCommandRef GPrinter::FrameDocumentStart(GCommandRef command, int32_t stateId) {
  InsertProxies(pjlDevice_);
  InsertProxies(pdlDevice_);
  command = WrappedOnError(command, StartDocument(static_cast<GDocumentStart*>(command.Get())));
  command = ApplyThenPass(pjlDevice_, command, stateId);
  return ApplyThenPass(pdlDevice_, command, stateId);
}

// The page-description device finishes first, so that the PJL device's end-of-job lines follow the
// page data; only then is the channel ended. Without a state neither device sees the command, but
// the channel is still ended and the proxies are still removed.
GCommandRef GPrinter::FrameDocumentEnd(GCommandRef command, int32_t stateId) {
  if (command->GetState() != nullptr) {
    command = ApplyThenPass(pdlDevice_, command, stateId);
    command = ApplyThenPass(pjlDevice_, command, stateId);
  }
  command = WrappedOnError(command, EndDocument(nullptr));
  RemoveProxies(pdlDevice_);
  RemoveProxies(pjlDevice_);
  return command;
}

GCommandRef GPrinter::FrameJobAbort(GCommandRef command) {
  command = PassOnly(pdlDevice_, command);
  command = PassOnly(pjlDevice_, command);
  command = WrappedOnError(command, AbortJob(nullptr));
  RemoveProxies(pdlDevice_);
  RemoveProxies(pjlDevice_);
  return command;
}

GCommandRef GPrinter::FramePageEnd(GCommandRef command, int32_t stateId) {
  if (command->GetState() != nullptr) {
    command = ApplyThenPass(pdlDevice_, command, stateId);
    command = ApplyThenPass(pjlDevice_, command, stateId);
  }
  return WrappedOnError(command, EndPage(nullptr));
}

// The page-description device executes the command on itself; its own command pass is
// not used.
GCommandRef GPrinter::ExecuteOnPageDevice(GCommandRef command, int32_t stateId) {
  if (pdlDevice_ == nullptr) return command;
  if (command->GetState() != nullptr) pdlDevice_->ApplyChangedAttributes(stateId);
  return WrappedOnError(command, command->Execute(pdlDevice_));
}

uint16_t GPrinter::StartDocument(GDocumentStart* command) {
  if (command == nullptr) return kChannelNotOpened;
  const uint16_t status = OpenJobChannel(command);
  if (status != 0) return status;
  SetInDocument();
  return 0;
}

// The printer becomes idle even when ending the channel fails; the status still reaches the
// caller. False asks for a normal end, where AbortJob passes true.
uint16_t GPrinter::EndDocument(GDocumentEnd*) {
  const uint16_t status = EndOwnedChannel(false);
  SetIdle();
  return status;
}

uint16_t GPrinter::EndPage(GPageEnd*) { return Channel() == nullptr ? 0 : Channel()->Flush(); }

uint16_t GPrinter::AbortJob(GJobAbort*) {
  SetIdle();
  return EndOwnedChannel(true);
}

void GPrinter::LocateDevices() {
  pjlDevice_ = FindPeripheral(this, attr::kPJLDevice);
  pdlDevice_ = FindPeripheral(this, attr::kPDLDevice);
}

// Order matters: the devices must be found before states are shared with them, and the printer's
// states must be merged before they replace a device's own. Parents are told last, when all this
// is settled.
void GPrinter::ChildChanged(GPeripheral*) {
  RebuildAttributeSet();
  LocateDevices();
  ShareMergedStates();
  ShareStatesWithDevices();
  NotifyParents();
}

// The frames merge each command's state into the printer's and have a device apply it, so
// a device that kept states of its own (one below a composite of output devices) would
// never see a page's media or a graphic's pen and brush. The shared state names the
// page-description device's language, as Add does for a device that is a direct child,
// for the PJL device's language line.
void GPrinter::ShareStatesWithDevices() {
  auto* current = dynamic_cast<GAttribute*>(GetCurrentState());
  auto* defaults = dynamic_cast<GAttribute*>(GetDefaultState());
  if (current == nullptr || defaults == nullptr) return;
  for (GPeripheral* device : {pjlDevice_, pdlDevice_}) {
    // A device already on the shared state is skipped. For any other, its own values are merged in
    // before the two setters replace the states that held them.
    if (device == nullptr || device->GetCurrentState() == current) continue;
    if (auto* own = dynamic_cast<GAttribute*>(device->GetDefaultState())) defaults->AssignFrom(own);
    if (auto* own = dynamic_cast<GAttribute*>(device->GetCurrentState())) current->AssignFrom(own);
    device->SetDefaultState(defaults);
    device->SetCurrentState(current);
  }
  auto* state = dynamic_cast<GState*>(current);
  if (pdlDevice_ != nullptr && state != nullptr) state->Put(new GStringAttribute(pdlDevice_->GetName(), attr::kJobName));
}

// The copy is given no id here, so the device handed in must already carry deviceId for
// LocateDevices to find it. The answer is 0 in every case; a null device or a failed copy keeps
// the old one installed.
uint16_t GPrinter::InstallDevice(GPeripheral* device, int32_t deviceId) {
  if (device == nullptr) return 0;
  // The copy is made first: the device given may be this printer's own, which the removal
  // below deletes.
  GPeripheral* copy = WithoutParents(dynamic_cast<GPeripheral*>(device->CreateCopy()));
  if (copy == nullptr) return 0;
  if (MPersistentObject* state = GetCurrentState()) DeleteIfUnheld(state->RemoveById(deviceId));
  DeleteIfUnheld(RemoveById(deviceId));
  ClearCachedStates();
  Add(copy);
  ChildChanged(this);
  return 0;
}

// These three share one id, so installing a writer replaces whichever page-description device was
// there.
uint16_t GPrinter::SetPCLXLWriter(GPeripheral* writer) { return InstallDevice(writer, attr::kPDLDevice); }
uint16_t GPrinter::SetPcl5eWriter(GPeripheral* writer) { return InstallDevice(writer, attr::kPDLDevice); }
uint16_t GPrinter::SetPostScriptWriter(GPeripheral* writer) { return InstallDevice(writer, attr::kPDLDevice); }
uint16_t GPrinter::SetPJLWriter(GPeripheral* writer) { return InstallDevice(writer, attr::kPJLDevice); }

template class PersistablePart<GPrinter, GPeripheralComposite>;
